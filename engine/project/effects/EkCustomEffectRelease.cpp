#include "engine/project/effects/EkCustomEffectRelease.h"

#include "engine/effects/framework/EkCustomGpuVideoEffectContext.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/media/EkCustomAudioEffectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

namespace {

// The existing engine context's interface of the id, with a reference.
template <typename Interface>
Interface* customContextOf(CEkAppFxInstance* instance, bool video, const SEkGuid& iid)
{
    if (!instance || instance->getDescriptor()->isVideoFx() != video)
        return nullptr;
    IEkEffectContext* context = nullptr;
    instance->getEngineEffect(&context, false);
    if (!context)
        return nullptr;
    Interface* custom = nullptr;
    if (context->QueryInterface(iid, reinterpret_cast<void**>(&custom)) != EkOk)
        custom = nullptr;
    context->Release();
    return custom;
}

} // namespace

void EkReleaseCustomVideoEffectCallback(CEkAppFxInstance* instance)
{
    auto* custom = customContextOf<IEkCustomGpuVideoEffectContext>(
        instance, true, EkIID_IEkCustomGpuVideoEffectContext);
    if (!custom)
        return;
    IEkCustomGpuVideoEffectRenderer* renderer = nullptr;
    custom->GetRenderer(&renderer);
    if (renderer) {
        renderer->OnEffectDetached();
        renderer->Release();
    }
    custom->Release();
}

void EkReleaseCustomAudioEffectCallback(CEkAppFxInstance* instance)
{
    auto* custom = customContextOf<IEkCustomAudioEffectContext>(instance, false,
                                                                EkIID_IEkCustomAudioEffectContext);
    if (!custom)
        return;
    IEkCustomAudioEffectCallback* callback = nullptr;
    custom->GetCallback(&callback);
    if (callback) {
        callback->OnEffectDetached();
        callback->Release();
    }
    custom->Release();
}
