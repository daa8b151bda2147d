#pragma once

#include "engine/streaming/graph/EkGraphClipProperties.h"
#include "engine/streaming/graph/EkStreamingEffectNode.h"

class CEkStreamingClip;

// One video effect of a clip; inputs 1 and up are its auxiliary files.
class CEkStreamingFilterNode : public CEkStreamingFilterLikeNode {
public:
    CEkStreamingFilterNode(CEkStreamingVideoGraph* graph, uint32_t inputCount,
                           const CEkByteArray& effectName, CEkStreamingClip* clip, int64_t fxId);

    IEkVideoFrame* process() override;

    CEkStreamingClip* clip() const { return m_clip; }
    int64_t fxId() const { return m_fxId; }

protected:
    bool fetchFxInfo(SEkGraphFxInfo* info) const override;
    void settingsRange(const SEkGraphFxInfo& info, int64_t* start, int64_t* end) const override;
    uint32_t settingsAspectFlag(const SEkGraphFxInfo& info) const override;
    bool setupSettings(const SEkGraphFxInfo& info, IEkEffectSettings* settings) const override;
    SEkVideoResolution renderGeometry(const SEkGraphFxInfo& info) const override;
    void prepareRender(const SEkGraphFxInfo& info) const override;

private:
    // Raw effects and clips rendered at their own size keep the picture's
    // own geometry.
    bool ownGeometry(const SEkGraphFxInfo& info) const;

    CEkStreamingClip* const m_clip;
    const int64_t m_fxId;
    const CEkGraphClipPropertyCache m_clipProperties;
};
