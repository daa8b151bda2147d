#pragma once

#include "engine/streaming/graph/EkStreamingEffectNode.h"

class CEkStreamingTimeline;

// One filter of the timeline, drawn over everything below it. Captions and
// stickers may draw in place on the previous overlay's frame, and onto a
// flat view of a 360-degree picture that is then mapped back onto it.
class CEkStreamingTimelineFilterNode : public CEkStreamingFilterLikeNode {
public:
    // Keeps a reference to the timeline.
    CEkStreamingTimelineFilterNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                                   const CEkByteArray& effectName, CEkStreamingTimeline* timeline,
                                   int64_t filterId, bool renderInPlace);
    ~CEkStreamingTimelineFilterNode() override;

    IEkVideoFrame* process() override;

    int64_t filterId() const { return m_filterId; }
    bool rendersInPlace() const { return m_renderInPlace != 0; }
    const CEkByteArray& mappingEffectName() const { return m_mappingEffectName; }

protected:
    bool fetchFxInfo(SEkGraphFxInfo* info) const override;
    void settingsRange(const SEkGraphFxInfo& info, int64_t* start, int64_t* end) const override;
    uint32_t settingsAspectFlag(const SEkGraphFxInfo& info) const override;
    bool setupSettings(const SEkGraphFxInfo& info, IEkEffectSettings* settings) const override;
    SEkVideoResolution renderGeometry(const SEkGraphFxInfo& info) const override;

private:
    // Which of the two 360-degree parameter sets applies, if any.
    enum PanoramaMode { NoPanorama, CaptionPanorama, StickerPanorama };

    IEkVideoFrame* render(IEkVideoEffect* effect, IEkEffectSettings* settings,
                          const SEkGraphFxInfo& info, PanoramaMode mode);
    // Reads the caption values and the panorama switch the settings carry.
    PanoramaMode readOverlayValues(const SEkGraphFxInfo& info, IEkEffectSettings* settings);
    IEkVideoFrame* renderPanoramic(IEkVideoEffect* effect, IEkEffectSettings* settings,
                                   const SEkGraphFxInfo& info, PanoramaMode mode);

    CEkStreamingTimeline* const m_timeline;
    const int64_t m_filterId;
    const CEkByteArray m_mappingEffectName;
    const uint8_t m_renderInPlace;
};
