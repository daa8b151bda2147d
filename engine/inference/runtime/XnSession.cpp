#include "engine/inference/runtime/XnSession.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnBackend.h"
#include "engine/inference/runtime/XnPipeline.h"
#include "engine/inference/runtime/XnTensor.h"

namespace {

CXnTensor* Find(const std::map<std::string, CXnTensor*>& map, const char* name, const char* line)
{
    if (!name)
        return map.empty() ? nullptr : map.begin()->second;
    // Compared in place: a lookup by a C string would build a key string,
    // an allocation on every output read of every run. Sessions have few.
    for (const auto& [key, tensor] : map) {
        if (key == name)
            return tensor;
    }
    EkDebugLogError(line, name);
    return nullptr;
}

} // namespace

CXnSession::CXnSession(const CXnScheduleInfo& info)
{
    if (info.paths.empty()) {
        m_valid = false;
        return;
    }
    for (const auto& [useCount, tensor] : info.tensors) {
        tensor->addRef();
        m_tensors.emplace_back(useCount, tensor.get());
    }
    for (const CXnSchedulePath& path : info.paths) {
        CXnBackend* backend = BackendOf(path.backend);
        CXnBackendInfo cpu;
        CXnBackend* backup = backend ? BackendOf(cpu) : nullptr;
        if (!backend || !backup) {
            m_valid = false;
            return;
        }
        m_pipelines.push_back(new CXnPipeline(path.units, backend, backup));
    }
    m_inputs = info.inputs;
    m_outputs = info.outputs;
}

CXnSession::~CXnSession()
{
    for (const auto& entry : m_tensors)
        entry.second->ReleaseHandles();
    for (CXnPipeline* pipeline : m_pipelines)
        pipeline->release();
    for (const auto& entry : m_backends)
        entry.second->release();
    for (const auto& entry : m_tensors)
        entry.second->release();
}

CXnBackend* CXnSession::BackendOf(const CXnBackendInfo& info)
{
    const auto found = m_backends.find(info.type);
    if (found != m_backends.end())
        return found->second;
    CXnBackend* backend = XnCreateBackend(info);
    if (backend)
        m_backends.emplace(info.type, backend);
    return backend;
}

CXnTensor* CXnSession::GetInput(const char* name) const
{
    return Find(m_inputs, name, "Can't find input: %s!");
}

CXnTensor* CXnSession::GetOutput(const char* name) const
{
    return Find(m_outputs, name, "Can't find output: %s!");
}

CXnErrorCode CXnSession::Run()
{
    if (!m_resized) {
        EkDebugLogError("Can't run session due to not resized!");
        return CXnErrorCode::NoExecution;
    }
    for (CXnPipeline* pipeline : m_pipelines) {
        const CXnErrorCode code = pipeline->Execute();
        if (code != CXnErrorCode::NoError)
            return code;
    }
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnSession::Resize()
{
    m_resized = true;
    for (const auto& [useCount, tensor] : m_tensors) {
        tensor->ReleaseHandles();
        tensor->useCount = useCount;
        tensor->backend = nullptr;
    }
    for (const auto& entry : m_backends)
        entry.second->OnResetBuffers();
    for (CXnPipeline* pipeline : m_pipelines) {
        const CXnErrorCode code = pipeline->Prepare();
        if (code != CXnErrorCode::NoError)
            return code;
    }
    for (const auto& entry : m_backends)
        entry.second->OnTrimBuffers();
    return CXnErrorCode::NoError;
}

CXnErrorCode CXnSession::ReleaseCache()
{
    for (CXnPipeline* pipeline : m_pipelines) {
        const CXnErrorCode code = pipeline->ReleaseCache();
        if (code != CXnErrorCode::NoError)
            return code;
    }
    return CXnErrorCode::NoError;
}
