#pragma once

#include "engine/project/EkProjTrack.h"

// A track of video and image clips; it refuses audio-only files.
class CEkProjVideoTrack : public CEkProjTrack {
public:
    CEkProjVideoTrack(CEkProjTimeline* timeline, int32_t index, IEkProjectContext* context)
        : CEkProjTrack(timeline, VideoTrack, EkProjVideoTrackType, index, context)
    {
    }

    // Whether the track counts for the main-content duration and receives themes.
    bool isContentTrack() const { return m_content; }

protected:
    CEkProjClip* createClip(bool image) override;
    CEkProjTransition* createDefaultTransition(int sourceClipIndex) override;
    bool acceptsFile(const CEkString& path, int32_t avFileType) const override;

private:
    bool m_content = true;
};
