/*
 * Tells an application's renderer or audio callback that its effect is detached. Both entry points
 * share notifyDetached, which gets the custom interface from customContextOf, asks it for the
 * client and calls it. They have to run before releaseEngineEffects, since afterwards no context
 * is left to lead to the client.
 */
#include "engine/project/effects/EkCustomEffectRelease.h"

#include "engine/effects/framework/EkCustomGpuVideoEffectContext.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/media/audio/EkCustomAudioEffectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

namespace {

// The existing engine context's interface of the id, with a reference.
template <typename Interface>
Interface* customContextOf(CEkAppFxInstance* instance, bool video, const SEkGuid& iid)
{
    if (!instance || instance->getDescriptor()->isVideoFx() != video)
        return nullptr;
    IEkEffectContext* context = nullptr;
    // Passing false avoids creating a context just to announce its end. The pointer starts as null
    // because getEngineEffect may leave it untouched.
    instance->getEngineEffect(&context, false);
    if (!context)
        return nullptr;
    Interface* custom = nullptr;
    if (context->QueryInterface(iid, reinterpret_cast<void**>(&custom)) != EkOk)
        custom = nullptr;
    // The queried interface holds its own reference, so this one can go.
    context->Release();
    return custom;
}

// Tells the application's client of the custom context, when it has one.
template <typename Context, typename Client>
void notifyDetached(CEkAppFxInstance* instance, bool video, const SEkGuid& iid,
                    void (Context::*getClient)(Client**))
{
    Context* custom = customContextOf<Context>(instance, video, iid);
    if (!custom)
        return;
    Client* client = nullptr;
    (custom->*getClient)(&client);
    if (client) {
        // The client's reference is held until the callback has returned.
        client->OnEffectDetached();
        client->Release();
    }
    custom->Release();
}

} // namespace

void EkReleaseCustomVideoEffectCallback(CEkAppFxInstance* instance)
{
    notifyDetached(instance, true, EkIID_IEkCustomGpuVideoEffectContext,
                   &IEkCustomGpuVideoEffectContext::GetRenderer);
}

void EkReleaseCustomAudioEffectCallback(CEkAppFxInstance* instance)
{
    notifyDetached(instance, false, EkIID_IEkCustomAudioEffectContext,
                   &IEkCustomAudioEffectContext::GetCallback);
}
