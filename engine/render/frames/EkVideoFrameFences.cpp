/*
 * Places one GPU fence behind the work drawn so far and shares it among the textures of a list of
 * frames; a consumer then waits through its own frame's texture. The other attaching overloads
 * forward to the array form, which picks the context, makes the fence and hands it out.
 */
#include "engine/render/frames/EkVideoFrameFences.h"

#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSyncObject.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkGpuFrameBase.h"

namespace {

// The context to place the fence on, or null.
CXraContext* fenceContext(CXraTexture* firstTexture)
{
    if (CXraContext* current = CXraContext::GetCurrentContext())
        return current;
    // Without a current context, only an OpenGL owner is accepted; for other device types no fence
    // is attached.
    CXraContext* owner = firstTexture->GetContext();
    return owner && owner->GetDeviceType() == XraDeviceOpenGL ? owner : nullptr;
}

} // namespace

void EkAttachSyncObjectToVideoFrames(IEkVideoFrame* const* frames, int count)
{
    if (!frames)
        return;
    // Finding a GPU frame first avoids making a fence for a list that has none. For host, GPU,
    // null, GPU, first is 1 and the fence goes to entries 1 and 3.
    int first = 0;
    while (first < count && !EkGpuFrameTexture(frames[first]))
        ++first;
    if (first == count)
        return;
    CXraContext* context = fenceContext(EkGpuFrameTexture(frames[first]));
    if (!context)
        return;
    const auto fence = CXraRef<CXraSyncObject>::Adopt(context->CreateSyncObject());
    if (!fence)
        return;
    for (int i = first; i < count; ++i)
        if (CXraTexture* texture = EkGpuFrameTexture(frames[i]))
            texture->AttachSyncObject(fence.Get());
}

void EkAttachSyncObjectToVideoFrames(IEkVideoFrame* first, IEkVideoFrame* second)
{
    IEkVideoFrame* const frames[] = {first, second};
    EkAttachSyncObjectToVideoFrames(frames, 2);
}

void EkAttachSyncObjectToVideoFrames(const std::vector<IEkVideoFrame*>& frames)
{
    EkAttachSyncObjectToVideoFrames(frames.data(), int(frames.size()));
}

void EkAttachSyncObjectToVideoFrame(IEkVideoFrame* frame)
{
    EkAttachSyncObjectToVideoFrames(&frame, 1);
}

void EkWaitVideoFrameSyncObject(IEkVideoFrame* frame)
{
    if (CXraTexture* texture = EkGpuFrameTexture(frame))
        texture->WaitSyncObject(CXraSyncObject::kWaitForever);
}
