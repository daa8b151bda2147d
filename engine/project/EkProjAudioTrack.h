#pragma once

#include "engine/project/EkProjTrack.h"

class CEkProjAudioTransition;
class IEkEngineTimelineBuilder;

// A track of audio clips; it refuses image files.
class CEkProjAudioTrack : public CEkProjTrack {
public:
    CEkProjAudioTrack(CEkProjTimeline* timeline, int32_t index, IEkProjectContext* context)
        : CEkProjTrack(timeline, AudioTrack, EkProjAudioTrackType, index, context)
    {
    }

    // The audio transition on the cut after the clip at the index, by
    // built-in audio effect name; an empty name removes it (true, null out).
    // False, changing nothing, after the last clip or for an unknown effect.
    // Whether the clips touch is not tested. The out pointer receives the
    // transition with a reference.
    bool setBuiltinTransition(int sourceClipIndex, const CEkString& name,
                              CEkProjAudioTransition** transition = nullptr);

    // Describes the clips and the cross-fades to the engine track.
    void addToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline, uint32_t engineTrack);

protected:
    CEkProjClip* createClip(bool image) override;
    CEkProjTransition* createDefaultTransition(int sourceClipIndex) override;
    bool acceptsFile(const CEkString& path, int32_t mediaType) const override;
};
