#pragma once

#include "engine/streaming/graph/EkGraphClipProperties.h"
#include "engine/streaming/graph/EkStreamingEffectNode.h"

class CEkSourceVideoFrameDesc;
class CEkStreamingClip;

// Places a clip's picture in the timeline's frame ("gpu_positioner"):
// through the clip's own positioner effect when it has one, else by image
// motion or region of interest, else by fitting with pan and scan. Sits
// between a clip's raw effects and its other effects.
class CEkStreamingPositionerNode : public CEkStreamingEffectNode {
public:
    CEkStreamingPositionerNode(CEkStreamingVideoGraph* graph, CEkStreamingClip* clip);

    int32_t kind() const override { return EkGraphNodeFilterLike; }
    IEkVideoFrame* process() override;

    CEkStreamingClip* clip() const { return m_clip; }

private:
    IEkVideoFrame* renderPositionerEffect(int64_t fxId, const SEkVideoResolution& geometry);
    IEkVideoFrame* convertSourceFrame(const SEkVideoResolution& geometry);
    IEkVideoFrame* positionFrame(const SEkVideoResolution& geometry);
    void describeClip(CEkSourceVideoFrameDesc* description) const;

    CEkStreamingClip* const m_clip;
    const CEkGraphClipPropertyCache m_clipProperties;
};
