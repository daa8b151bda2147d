#pragma once

#include "engine/project/EkProjTrack.h"

// A track of audio clips; it refuses image files.
class CEkProjAudioTrack : public CEkProjTrack {
public:
    CEkProjAudioTrack(CEkProjTimeline* timeline, int32_t index, IEkProjectContext* context)
        : CEkProjTrack(timeline, AudioTrack, EkProjAudioTrackType, index, context)
    {
    }

protected:
    CEkProjClip* createClip(bool image) override;
    CEkProjTransition* createDefaultTransition(int sourceClipIndex) override;
    bool acceptsFile(const CEkString& path, int32_t mediaType) const override;
};
