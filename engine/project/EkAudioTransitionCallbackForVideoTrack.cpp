/*
 * Forwards the engine's requests for a transition's descriptor, effect and settings to one effect
 * instance, on which this object holds a reference until its destruction. The sub-effect calls do
 * no work beyond logging a critical message.
 */
#include "engine/project/EkAudioTransitionCallbackForVideoTrack.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/effects/EkAppFxInstance.h"

namespace {

void EkLogUnexpectedSubFxCall()
{
    ekCritical("Should never reach here!");
}

} // namespace

CEkAudioTransitionCallbackForVideoTrack::~CEkAudioTransitionCallbackForVideoTrack()
{
    // Must come before release(), which may drop the last reference and destroy the instance.
    m_instance->releaseEngineEffects(nullptr);
    m_instance->release();
}

bool CEkAudioTransitionCallbackForVideoTrack::getEngineEffectDescriptor(
    IEkEffectDescriptor** descriptor)
{
    m_instance->getDescriptor()->getEngineEffectDescriptor(descriptor);
    return true;
}

void CEkAudioTransitionCallbackForVideoTrack::getEngineEffect(IEkEffectContext** effect)
{
    // The true argument has the effect created if the instance does not have one yet.
    m_instance->getEngineEffect(effect, true);
}

bool CEkAudioTransitionCallbackForVideoTrack::setupEffectSettings(IEkEffectSettings* settings,
                                                                  int64_t, int64_t)
{
    if (!settings)
        return false;
    // The time and duration are not passed on; the instance fills the settings without them.
    m_instance->setupEffectSettings(settings);
    return true;
}

bool CEkAudioTransitionCallbackForVideoTrack::getSubFxEngineDescriptor(int, IEkEffectDescriptor**)
{
    // The output pointer stays as the caller set it, so the false result is what tells the caller
    // that nothing was delivered.
    EkLogUnexpectedSubFxCall();
    return false;
}

void CEkAudioTransitionCallbackForVideoTrack::getSubFxEngineEffect(int, IEkEffectContext**)
{
    EkLogUnexpectedSubFxCall();
}

bool CEkAudioTransitionCallbackForVideoTrack::setupSubFxSettings(int, IEkEffectSettings*)
{
    EkLogUnexpectedSubFxCall();
    return false;
}
