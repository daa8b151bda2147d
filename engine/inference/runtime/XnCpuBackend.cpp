/*
 * Finds an op's creator by type in a process-wide registry and returns the execution it makes,
 * wrapped in a check for NaN and infinity when flag bit 2 is set. Tensor memory comes from two
 * allocators: the dynamic one is forgotten whole at OnResetBuffers, while the static one then
 * loses only its free pieces. With power 1 the thread pool is active for the backend's whole life;
 * otherwise it is active only between OnExecuteBegin and OnExecuteEnd, which must come in pairs.
 */
#include "engine/inference/runtime/XnCpuBackend.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/inference/runtime/XnCpuTensorConverter.h"
#include "engine/inference/runtime/XnModel_generated.h"
#include "engine/inference/runtime/XnOpType.h"
#include "engine/inference/runtime/XnTensor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace {

using CreatorRegistry = std::map<int32_t, std::unique_ptr<CXnCpuBackend::Creator>>;

// Made on first use (so that static initialisers elsewhere may fill it
// before the main function). Its making enters the runtime's own creators,
// whose object files nothing else would pull out of a static library.
CreatorRegistry& Creators()
{
    // The converter's entry is made together with the map, before any AddCreator call can reach
    // it, so that op type is already taken for every later caller.
    static CreatorRegistry creators = [] {
        CreatorRegistry registry;
        registry.emplace(kXnConvertTensorOpType, std::make_unique<CXnCpuTensorConverterFactory>());
        return registry;
    }();
    return creators;
}

// Every float of 32-bit float tensors with memory is finite.
bool AllFinite(const std::vector<CXnTensor*>& tensors)
{
    for (const CXnTensor* tensor : tensors) {
        if (!tensor || !tensor->host || tensor->type.code != CXnElementType::Float ||
            tensor->type.bits != 32)
            continue;
        const auto* values = static_cast<const float*>(tensor->host);
        // A negative size counts as no elements, and the byte count is divided by 4 to give
        // floats.
        for (int64_t i = 0, n = std::max<int64_t>(tensor->size(), 0) / 4; i < n; ++i) {
            if (!std::isfinite(values[i]))
                return false;
        }
    }
    return true;
}

// Wraps an execution when the NaN check is on: a NaN or infinity among the
// float inputs stops the run before it, among the outputs after it.
class CheckNANExecution : public CXnExecution {
public:
    // Takes over the caller's reference to `wrapped` and gives it back in the destructor, so the
    // caller must not release it as well.
    explicit CheckNANExecution(CXnExecution* wrapped)
        : CXnExecution(wrapped->backend()), m_wrapped(wrapped)
    {
        // Copied once, at wrapping; a later change of the inner flag does not show here.
        valid = wrapped->valid;
    }

    CXnErrorCode OnResize(const std::vector<CXnTensor*>& inputs,
                          const std::vector<CXnTensor*>& outputs, const xn::Op* op) override
    {
        return m_wrapped->OnResize(inputs, outputs, op);
    }
    CXnErrorCode OnReleaseCache() override { return m_wrapped->OnReleaseCache(); }
    CXnErrorCode OnExecute(const std::vector<CXnTensor*>& inputs,
                           const std::vector<CXnTensor*>& outputs) override
    {
        if (!AllFinite(inputs))
            return CXnErrorCode::InvalidValue;
        const CXnErrorCode result = m_wrapped->OnExecute(inputs, outputs);
        // The inner error is passed on as it is, and the outputs of a failed run are not scanned.
        if (result != CXnErrorCode::NoError)
            return result;
        return AllFinite(outputs) ? CXnErrorCode::NoError : CXnErrorCode::InvalidValue;
    }

protected:
    ~CheckNANExecution() override { m_wrapped->release(); }

private:
    CXnExecution* m_wrapped;
};

} // namespace

// The thread count is held within 1 to 32, which also keeps SplitWork from dividing by zero. Flags
// of 5, for example, turn on sleeping workers and the NaN check but no pinning.
CXnCpuBackend::CXnCpuBackend(int threadCount, uint32_t mode, uint32_t power, uint32_t flags)
    : CXnBackend(XnBackendCPU), m_staticAllocator(64), m_dynamicAllocator(64),
      m_threadCount(std::clamp(threadCount, 1, 32)), m_mode(mode), m_power(power),
      m_checkNaN(flags & 4),
      m_pool(m_threadCount, ((flags & 2) ? CXnThreadPool::PinWorkers : 0u) |
                                ((flags & 1) ? CXnThreadPool::SleepingWorkers : 0u))
{
    if (m_power == 1)
        m_pool.Activate();
}

CXnCpuBackend::~CXnCpuBackend()
{
    if (m_power == 1)
        m_pool.Deactivate();
}

bool CXnCpuBackend::AddCreator(int32_t opType, Creator* creator)
{
    // The first creator of a type stays; a second one is deleted along with its local owner.
    std::unique_ptr<Creator> owned(creator);
    if (!Creators().emplace(opType, std::move(owned)).second)
        EkDebugLogError("Error: %d type has been added!", opType);
    return true;
}

bool CXnCpuBackend::HasCreator(int32_t opType)
{
    return Creators().count(opType) != 0;
}

std::pair<int, int> CXnCpuBackend::SplitWork(int n) const
{
    // The step is the share of one thread rounded up to a multiple of 4. For n = 100 and 4
    // threads, 25 becomes 28 and there are 4 parts, the last of 16. For n = 3 the share is 0, so
    // the step is 0 and comes with a single part.
    const int step = (n / m_threadCount + 3) / 4 * 4;
    return {step, step == 0 ? 1 : (n + step - 1) / step};
}

CXnExecution* CXnCpuBackend::OnCreate(const std::vector<CXnTensor*>& inputs,
                                      const std::vector<CXnTensor*>& outputs, const xn::Op* op)
{
    // A null op is looked up as type 0 with an empty name.
    const int32_t type = op ? op->type() : 0;
    const char* name = op && op->name() ? op->name()->c_str() : "";
    const auto found = Creators().find(type);
    if (found == Creators().end()) {
        EkDebugLogError("Don't support op type [%s], %s", XnOpTypeName(type), name);
        return nullptr;
    }
    CXnExecution* execution = found->second->OnCreate(inputs, outputs, op, this);
    if (!execution) {
        EkDebugLogError("The Creator Don't support type [%s], %s", XnOpTypeName(type), name);
        return nullptr;
    }
    return m_checkNaN ? new CheckNANExecution(execution) : execution;
}

void CXnCpuBackend::OnExecuteBegin()
{
    if (m_power != 1)
        m_pool.Activate();
}

void CXnCpuBackend::OnExecuteEnd()
{
    if (m_power != 1)
        m_pool.Deactivate();
}

bool CXnCpuBackend::OnAcquireBuffer(CXnTensor* tensor, CXnStorageKind kind)
{
    if (!tensor)
        return false;
    const int64_t size = tensor->size();
    // An empty tensor is refused without a log line, unlike the failures below.
    if (size == 0)
        return false;
    // Negative: extents whose byte count does not fit 63 bits.
    if (size < 0 || size > kXnMaxSessionTensorBytes) {
        if (size < 0)
            EkDebugLogError("Tensor of more than 2^63 bytes passes the session limit!");
        else
            EkDebugLogError("Tensor of %lld bytes passes the session limit of %lld bytes!",
                            static_cast<long long>(size),
                            static_cast<long long>(kXnMaxSessionTensorBytes));
        EkDebugLogError("Alloc buffer failed for cpu backend!");
        return false;
    }
    const uint64_t bytes = uint64_t(size);
    switch (kind) {
    case CXnStorageKind::Static:
        tensor->host = m_staticAllocator.Alloc(bytes);
        break;
    case CXnStorageKind::Separate:
        // Shares the dynamic allocator, so this memory too goes at the next OnResetBuffers, but
        // always starts as a new block.
        tensor->host = m_dynamicAllocator.Alloc(bytes, true);
        break;
    default:
        tensor->host = m_dynamicAllocator.Alloc(bytes);
        break;
    }
    if (!tensor->host) {
        EkDebugLogError("Alloc buffer failed for cpu backend!");
        return false;
    }
    // Reused memory still holds the bytes of its former tensor. Handle elements are cleared to
    // zero; other types get the memory as it comes.
    if (tensor->type.code == CXnElementType::Handle)
        std::memset(tensor->host, 0, size_t(bytes));
    return true;
}

bool CXnCpuBackend::OnReleaseBuffer(CXnTensor* tensor, CXnStorageKind kind)
{
    if (!tensor || !tensor->host)
        return false;
    // Separate memory is not given back here, as Free would put it in a free list for others to
    // reuse. It stays handed out until OnResetBuffers, and the call still succeeds.
    if (kind == CXnStorageKind::Static)
        m_staticAllocator.Free(tensor->host);
    else if (kind != CXnStorageKind::Separate)
        m_dynamicAllocator.Free(tensor->host);
    return true;
}

bool CXnCpuBackend::OnTrimBuffers()
{
    // Drops the static pieces that nobody uses; the dynamic free list is left alone.
    m_staticAllocator.Release(false);
    return true;
}

bool CXnCpuBackend::OnResetBuffers()
{
    // Forgets the handed-out dynamic pieces as well, so `host` pointers from the previous
    // preparation must not be used after this. Static memory still in use is kept.
    m_dynamicAllocator.Release(true);
    m_staticAllocator.Release(false);
    return true;
}

bool CXnCpuBackend::OnCopyBuffer(const CXnTensor* source, CXnTensor* destination)
{
    return CXnCpuTensorConverter::Convert(source, destination);
}

CXnBufferAllocator* CXnCpuBackend::GetAllocator(CXnStorageKind kind)
{
    // Separate storage has no allocator of its own and gets the dynamic one.
    return kind == CXnStorageKind::Static ? &m_staticAllocator : &m_dynamicAllocator;
}

CXnBackend* CXnCpuBackendCreator::OnCreate(const CXnBackendInfo& info) const
{
    // Stands in when no config is given: mode, power and flags are all 0. Only plain values are
    // handed on, so neither record has to outlive this call.
    const CXnBackendConfig none;
    const CXnBackendConfig& config = info.config ? *info.config : none;
    return new CXnCpuBackend(info.threadCount, uint32_t(config.mode), uint32_t(config.power),
                             config.flags);
}
