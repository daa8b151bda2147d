#pragma once

#include "engine/project/EkProjClip.h"

// A clip of an audio track; it plays the file's default audio stream.
class CEkProjAudioClip : public CEkProjClip {
public:
    CEkProjAudioClip(CEkProjTrack* track, IEkProjectContext* context)
        : CEkProjClip(track, AudioClip, EkProjAudioClipType, context)
    {
    }

    CEkProjClip* createSibling(CEkProjTrack* track) const override
    {
        return new CEkProjAudioClip(track, context());
    }

    // -1 is the file's default audio stream.
    int32_t getAudioStreamIndex() const { return m_audioStreamIndex; }

private:
    int32_t m_audioStreamIndex = -1;
};
