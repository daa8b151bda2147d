#pragma once

#include "engine/streaming/graph/EkStreamingEffectNode.h"

class CEkStreamingTrack;

// One filter of a track, drawn over the track's layer (or, for a filter of
// the track's second list, over the composite of the tracks up to it).
class CEkStreamingTrackFilterNode : public CEkStreamingFilterLikeNode {
public:
    CEkStreamingTrackFilterNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                                const CEkByteArray& effectName, CEkStreamingTrack* track,
                                int64_t filterId, bool originalRender);

    IEkVideoFrame* process() override;

    CEkStreamingTrack* track() const { return m_track; }
    int64_t filterId() const { return m_filterId; }
    bool isOriginalRender() const { return m_originalRender != 0; }

protected:
    bool fetchFxInfo(SEkGraphFxInfo* info) const override;
    void settingsRange(const SEkGraphFxInfo& info, int64_t* start, int64_t* end) const override;
    uint32_t settingsAspectFlag(const SEkGraphFxInfo& info) const override;
    bool setupSettings(const SEkGraphFxInfo& info, IEkEffectSettings* settings) const override;
    SEkVideoResolution renderGeometry(const SEkGraphFxInfo& info) const override;

private:
    CEkStreamingTrack* const m_track;
    const int64_t m_filterId;
    const uint8_t m_originalRender;
    // "videotrack-proxy-scale", read on the first run: the graph lives for
    // one stretch of one compiled timeline.
    mutable unsigned long long m_proxyScale = 0;
    mutable bool m_proxyScaleRead = false;
};

// Seek frames of the editor: a caption or sticker draws its editing overlay
// when the request asks for it.
void EkGraphRequestOverlay(const CEkStreamingVideoGraph& graph, const SEkGraphFxInfo& info,
                           IEkEffectSettings* settings);
