#pragma once

#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>

class CXraGraphicsPipelineState;

// The storyboard's blend index of a blending mode: "normal" to "exclusion"
// (0 to 5) draw with blend states 1 to 6, every other mode draws unblended
// (0) into a pass of its own.
int32_t EkStoryboardBlendIndex(int32_t blendingMode);

// The blend state of a blend index; index 0 (and anything unknown) has
// blending off. Alpha always blends as premultiplied source-over.
SXraBlendState EkStoryboardBlendState(int32_t blendIndex);

// The draw programs of the storyboard's image-like tracks, of its text
// tracks and of its input video, one pipeline per (program, blend index, target), made on first use
// on the render context current on the caller's thread.
class CEkStoryboardPipelines {
public:
    enum Program : int32_t {
        Texture,          // the input video
        Image,            // tracks without alpha pattern
        MaskedImage,      // tracks with an alpha pattern
        AlphaImage,       // tracks with an alpha-channel source
        MaskedAlphaImage, // tracks with both
        // The shape programs of text tracks: glyph layers, text layers and
        // glyph images, their masked and karaoke forms, and the smoothed
        // flat colour of rounded boxes.
        Shape,
        MaskedShape,
        KaraokeShape,
        MaskedKaraokeShape,
        SmoothColor,
        ProgramCount,
    };
    static constexpr int32_t kBlendIndexCount = 7;
    // 0 an RGBA8 render target, 1 an RGBA16F one.
    static constexpr int32_t kTargetCount = 2;

    CEkStoryboardPipelines() = default;
    CEkStoryboardPipelines(const CEkStoryboardPipelines&) = delete;
    CEkStoryboardPipelines& operator=(const CEkStoryboardPipelines&) = delete;

    // The pipeline, built now when needed. Null, with a critical line, when it
    // cannot be built (no context, a missing stage, a refused pipeline) or the
    // arguments are out of range: the caller skips its draw.
    CXraGraphicsPipelineState* get(Program program, int32_t blendIndex, int32_t target);
    // The unblended and normal pipelines of every program for RGBA8 targets.
    void buildCommon();
    void release();
    // Pipelines built so far.
    int32_t builtCount() const;

private:
    CXraRef<CXraGraphicsPipelineState> m_pipelines[ProgramCount][kBlendIndexCount * kTargetCount];
};
