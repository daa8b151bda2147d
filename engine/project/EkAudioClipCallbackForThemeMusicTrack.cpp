/*
 * Reads the gains and the fade from the timeline on every call, so the timeline must outlive this
 * object.
 */
#include "engine/project/EkAudioClipCallbackForThemeMusicTrack.h"

#include "engine/project/EkProjTimeline.h"

void CEkAudioClipCallbackForThemeMusicTrack::getAudioGains(float* left, float* right, int64_t time)
{
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    m_timeline->getMusicVolumeGain(&leftGain, &rightGain);
    const float fade = m_timeline->getMusicVolumeAtTime(time);
    // One fade scales both channels: gains 0.8 and 0.4 with fade 0.5 give 0.4 and 0.2.
    if (left)
        *left = leftGain * fade;
    if (right)
        *right = rightGain * fade;
}

IEkProjectContext* CEkAudioClipCallbackForThemeMusicTrack::ownerContext() const
{
    return m_timeline->context();
}
