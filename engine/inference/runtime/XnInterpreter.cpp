#include "engine/inference/runtime/XnInterpreter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnModelBuffer.h"
#include "engine/inference/runtime/XnSession.h"

#include <cstring>

namespace {

// The root offset must point inside the buffer.
bool PlausibleRoot(const void* buffer, uint64_t size)
{
    if (size <= 4)
        return false;
    int32_t root;
    std::memcpy(&root, buffer, sizeof root);
    return root > 0 && uint64_t(root) <= size - 1;
}

} // namespace

CXnInterpreter::CXnInterpreter(void* handle, BufferCallback buffer, SizeCallback size,
                               ReleaseCallback release, const xn::XnModel* model)
    : m_handle(handle), m_buffer(std::move(buffer)), m_size(std::move(size)),
      m_release(std::move(release)), m_model(model)
{
}

CXnInterpreter::~CXnInterpreter()
{
    if (m_handle && m_release)
        m_release(m_handle);
}

CXnInterpreter* CXnInterpreter::CreateFromBuffer(void* handle, BufferCallback buffer,
                                                 SizeCallback size, ReleaseCallback release)
{
    if (!handle || !buffer || !size || !release)
        return nullptr;
    const void* address = buffer(handle);
    const uint64_t bytes = size(handle);
    if (!address || bytes == 0)
        return nullptr;
    if (!PlausibleRoot(address, bytes) || !XnVerifyModelBuffer(address, bytes)) {
        EkDebugLogError("Invalid model buffer to create interpreter!");
        return nullptr;
    }
    const xn::XnModel* model = XnGetModel(address);
    const auto* ops = model->ops();
    if (!ops) {
        EkDebugLogError("Model has no oplist!");
        return nullptr;
    }
    for (flatbuffers::uoffset_t i = 0; i < ops->size(); ++i) {
        if (!ops->Get(i)->outputs()) {
            EkDebugLogError("Invalid Model, the %u op is empty!", i);
            return nullptr;
        }
    }
    if (!XnCheckModelGraph(model))
        return nullptr;
    return new CXnInterpreter(handle, std::move(buffer), std::move(size), std::move(release),
                              model);
}

CXnSession* CXnInterpreter::CreateSession(const CXnScheduleConfig& config) const
{
    const CXnScheduleInfo info = XnSchedule(m_model, {config});
    auto* session = new CXnSession(info);
    if (!session->valid()) {
        EkDebugLogError("Invalid Session!");
        session->release();
        return nullptr;
    }
    if (info.readyForPrepare) {
        session->Resize();
        session->ReleaseCache();
    }
    return session;
}
