#pragma once

#include "engine/project/EkProjTrack.h"
#include "engine/project/EkTimelineSettings.h"

#include <shared_mutex>

// A track of video and image clips; it refuses audio-only files.
class CEkProjVideoTrack : public CEkProjTrack {
public:
    CEkProjVideoTrack(CEkProjTimeline* timeline, int32_t index, IEkProjectContext* context)
        : CEkProjTrack(timeline, VideoTrack, EkProjVideoTrackType, index, context)
    {
    }

    // Whether the track counts for the main-content duration and receives themes.
    bool isContentTrack() const { return m_content; }

    // Whether new clips render their source without raw filters; the engine
    // reads it as "videotrack-original-render".
    bool getOriginalRender() const;
    // The factor by which preview frames are smaller than full frames.
    SEkRational getProxyScale() const;
    // The proxy scale as the engine's properties carry it: numerator in the
    // high 32 bits, denominator in the low 32 bits.
    uint64_t getPackedProxyScale() const;

    void getPropertyValue(CEkVariant* value, const CEkString& key) override;

protected:
    CEkProjClip* createClip(bool image) override;
    CEkProjTransition* createDefaultTransition(int sourceClipIndex) override;
    bool acceptsFile(const CEkString& path, int32_t mediaType) const override;

private:
    bool m_content = true;

    mutable std::shared_mutex m_renderLock;
    bool m_originalRender = false;
    SEkRational m_proxyScale{0, 1};
};
