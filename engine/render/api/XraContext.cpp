/*
 * Runs the life of a context: creation, binding to a thread, and the state that decides which
 * operations may start. The state goes from Idle through Encoding and Committing back to Idle, or
 * from Idle to ExternalRendering and back, so encoding and external rendering exclude each other.
 * The current context is kept per thread, while the owner thread is stored in the context for its
 * thread checks.
 */
#include "engine/render/api/XraContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraResource.h"
#include "engine/render/api/XraSyncObject.h"
#include "engine/render/opengl/EkExternalGpuRendering.h"
#include "engine/render/opengl/XraOglDevice.h"

#include <cstdlib>
#include <utility>

namespace {

// A plain thread-local word: nothing to allocate, and nothing to free when
// the thread ends.
thread_local CXraContext* t_currentContext = nullptr;

} // namespace

CXraContext* CXraContext::Create(const InitParams* params, int32_t options)
{
    // OpenGL is the one device type accepted; other devices and null parameters give null.
    if (!params || !params->device || params->device->GetDeviceType() != XraDeviceOpenGL)
        return nullptr;
    return XraCreateOglContext(*params, options);
}

CXraContext::CXraContext(CXraDevice* device, int32_t options)
    : m_device(device), m_options(options), m_uploadQueue(std::make_unique<CXraUploadQueue>())
{
    m_device->RegisterContext(this);
}

CXraContext::~CXraContext()
{
    if (GetCurrentContext() == this) {
        ekWarning("You should call DoneCurrent() before destructing CXraContext!");
        // Only the thread's pointer is cleared here. DoneCurrent would need the back end's
        // DoneCurrentImpl, and the derived part of the object is already gone by now.
        SetCurrentContext(nullptr);
    }
    detachRegisteredObjects();
    m_device->UnregisterContext(this);
    std::free(m_scratch);
}

void CXraContext::detachRegisteredObjects()
{
    // Objects released afterwards find no context and leave it alone.
    const size_t resources = m_resources.TakeAll([](CXraResource* r) { r->m_context = nullptr; });
    if (resources)
        ekWarning("Destructing a CXraContext object with %d unreleased resources!", int(resources));
    const size_t syncObjects =
        m_syncObjects.TakeAll([](CXraSyncObject* sync) { sync->m_context = nullptr; });
    if (syncObjects)
        ekWarning("Destructing a CXraContext object with %d unreleased sync objects!",
                  int(syncObjects));
}

CXraContext* CXraContext::GetCurrentContext()
{
    return t_currentContext;
}

CXraContext* CXraContext::SetCurrentContext(CXraContext* context)
{
    // This changes just the thread's pointer: neither the back end's binding nor m_isCurrent nor
    // the owner follows.
    return std::exchange(t_currentContext, context);
}

bool CXraContext::MakeCurrent()
{
    if (CXraContext* current = GetCurrentContext())
        return current == this;
    // The calling thread has no current context at this point, so a set flag means that the
    // context is bound elsewhere.
    if (m_isCurrent || !MakeCurrentImpl())
        return false;
    m_ownerThread.store(CEkThread::currentThread());
    SetCurrentContext(this);
    m_isCurrent = true;
    return true;
}

void CXraContext::DoneCurrent()
{
    if (GetCurrentContext() != this)
        return;
    // The back end unbinds while this context still counts as current. The owner thread is left as
    // it was, so IsOwnerThread keeps its answer until the next MakeCurrent.
    DoneCurrentImpl();
    SetCurrentContext(nullptr);
    m_isCurrent = false;
}

bool CXraContext::IsOwnerThread() const
{
    return CEkThread::currentThread() == m_ownerThread.load();
}

bool CXraContext::CheckOwnerThread() const
{
    if (IsOwnerThread())
        return true;
    ekCritical("You are accessing XRAA context in a wrong thread!");
    return false;
}

void CXraContext::SetGpuIdentification(int32_t vendorId, int32_t familyId, int32_t seriesId,
                                       int32_t model)
{
    m_vendorId = vendorId;
    m_gpuFamilyId = familyId;
    m_gpuSeriesId = seriesId;
    m_gpuModel = model;
}

bool CXraContext::isIdle(const char* refusal) const
{
    if (GetState() == EXraContextState::Idle)
        return true;
    ekCritical("%s", refusal);
    return false;
}

CXraCommandBuffer* CXraContext::BeginCommandEncoding(int32_t arg)
{
    if (!isIdle("Try to begin command encoding while command buffer is not idle!"))
        return nullptr;
    // GetCommandBuffer already gives a reference, so Adopt takes it over without adding one. The
    // caller gets a borrowed pointer, which must not be used after EndCommandEncoding.
    m_commandBuffer = CXraRef<CXraCommandBuffer>::Adopt(GetCommandBuffer(arg));
    if (!m_commandBuffer)
        return nullptr;
    setState(EXraContextState::Encoding);
    m_commandBuffer->BeginEncoding(arg);
    return m_commandBuffer.Get();
}

void CXraContext::EndCommandEncoding()
{
    if (GetState() != EXraContextState::Encoding) {
        ekCritical("Try to end command encoding while not currently encoding commands!");
        return;
    }
    m_commandBuffer->EndEncoding();
    // Committing is not Idle, so calls guarded by isIdle, such as CommitBufferUploads, are still
    // refused while the commands run.
    setState(EXraContextState::Committing);
    m_commandBuffer->Commit();
    // Idle comes before Reset, so resources released by Reset find the context idle.
    setState(EXraContextState::Idle);
    m_commandBuffer->Reset();
    m_commandBuffer.Reset();
}

bool CXraContext::EnterExternalRenderingPhase()
{
    if (!isIdle("It not permitted to entering external rendering phase while command buffer is "
                "not idle!"))
        return false;
    // The state is set first, so the back end's entry code already runs in the external phase.
    setState(EXraContextState::ExternalRendering);
    if (EnterExternalRenderingPhaseImpl())
        return true;
    // A back end that could not enter leaves the context usable.
    setState(EXraContextState::Idle);
    return false;
}

CEkExternalRenderingHelper* CXraContext::GetExternalRenderingHelper()
{
    if (!m_externalRenderingHelper)
        m_externalRenderingHelper = std::make_unique<CEkExternalRenderingHelper>(this);
    return m_externalRenderingHelper.get();
}

void CXraContext::LeaveExternalRenderingPhase()
{
    // A call without a matching enter does nothing and logs nothing.
    if (GetState() != EXraContextState::ExternalRendering)
        return;
    LeaveExternalRenderingPhaseImpl();
    setState(EXraContextState::Idle);
}
