#pragma once

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"

#include <cstdint>

class CXraContext;

// The pipelines that many effects draw with, built on first request on the
// render context current on the calling thread, per variant: 0 and 1 render
// into RGBA8, 2 and 3 into RGBA16F; 1 and 3 blend premultiplied source-over.
// Any other variant number means 0, without blending. A family's buffers are
// made once and shared by its variants; fixed geometry is uploaded then, while
// per-draw uniforms and vertices are written by the effect that draws. An
// entry whose pipeline cannot be built keeps a null pipeline (and is tried
// again on the next request); its caller draws nothing. One instance per
// video effect resource manager, used on its render thread only.
class CEkCommonGpuPrograms {
public:
    // Texture coordinates of the shared full-screen quads, by index.
    enum QuadOrientation : int32_t {
        QuadAsIs = 0,
        QuadFlippedVertically = 1,
        QuadFlippedHorizontally = 2,
        QuadFlippedBoth = 3,
    };

    // Copy: texel as it is (texture at binding 0); quads of 16-byte vertices
    // (clip position, texture coordinate) to draw as a strip.
    struct SCopyEntry {
        CXraRef<CXraGraphicsPipelineState> pipeline;
        CXraRef<CXraBuffer> quads[4];
        CXraRef<CXraSampler> sampler;
    };
    // Identity draw: texel times `opacity` (4-byte block at binding 0,
    // texture at binding 1), drawn with the plain or the vertically flipped quad.
    struct SIdentityDrawEntry {
        CXraRef<CXraGraphicsPipelineState> pipeline;
        CXraRef<CXraBuffer> uniforms;
        CXraRef<CXraBuffer> quad;
        CXraRef<CXraBuffer> flippedQuad;
    };
    // Draw: `mvp` places four 16-byte vertices, the texel is faded by
    // `opacity` (68 bytes); with RGB gain the colour is also scaled by
    // `rgbGain` (72 bytes). Block at binding 0, texture at binding 1.
    struct SDrawEntry {
        CXraRef<CXraGraphicsPipelineState> pipeline;
        CXraRef<CXraBuffer> uniforms;
        CXraRef<CXraBuffer> vertices;
    };
    // Smooth draw: the 12-vertex quad with its fading skirt (24-byte vertices
    // pos, posOffset, texCoord), an indexed list of 42 16-bit indices; block
    // `mvp`, `pixelSize`, `edgeSize`, `opacity`, `texMat` (128 bytes) at
    // binding 0, texture at binding 1. The smooth flag's pipelines clip to
    // the scissor rectangle.
    struct SSmoothDrawEntry {
        CXraRef<CXraGraphicsPipelineState> pipeline;
        CXraRef<CXraBuffer> uniforms;
        CXraRef<CXraBuffer> vertices;
        CXraRef<CXraBuffer> indices;
    };
    // Set alpha: colour (binding 0) times the matte's red (binding 1), with
    // four 24-byte vertices (pos, texCoord, alphaTexCoord) the caller writes.
    struct SSetAlphaEntry {
        CXraRef<CXraGraphicsPipelineState> pipeline;
        CXraRef<CXraBuffer> vertices;
        CXraRef<CXraSampler> colorSampler;
        CXraRef<CXraSampler> alphaSampler;
    };

    static constexpr int32_t kVariantCount = 4;
    static constexpr int32_t kSmoothDrawIndexCount = 42;
    // The skirted quad's triangles: the picture, its four edges, its corners.
    static const uint16_t kSmoothDrawIndices[kSmoothDrawIndexCount];

    CEkCommonGpuPrograms() = default;
    CEkCommonGpuPrograms(const CEkCommonGpuPrograms&) = delete;
    CEkCommonGpuPrograms& operator=(const CEkCommonGpuPrograms&) = delete;

    const SCopyEntry& copyTexture2D(int32_t variant);
    const SIdentityDrawEntry& drawIdentityTexture2D(int32_t variant);
    const SDrawEntry& drawTexture2D(int32_t variant);
    const SDrawEntry& drawTexture2DWithRGBGain(int32_t variant);
    const SSmoothDrawEntry& drawSmoothTexture2D(int32_t variant, bool smooth);
    const SSetAlphaEntry& setAlpha(int32_t variant);

    // The 20-byte HDR block, made on first use and rewritten now: transfer
    // code (1 and 2 kept, else 0), mastering peak (the first luminance, 1000
    // when none is given or it is below 100), content peak (the second, or
    // the mastering peak when it is below 100), display peak 100, tone-map
    // flag. `luminances` is a pair or null. Null when no buffer can be made.
    CXraBuffer* hdrParams(int32_t transferCode, const float* luminances, bool toneMap);

private:
    // The four full-screen quads, shared by the copy and identity draw families.
    void ensureQuads(CXraContext* context);

    // The buffers each family shares among its variants, made with its first entry.
    CXraRef<CXraBuffer> m_quads[4];
    CXraRef<CXraBuffer> m_identityUniforms;
    CXraRef<CXraBuffer> m_drawUniforms;
    CXraRef<CXraBuffer> m_drawVertices;
    CXraRef<CXraBuffer> m_rgbGainUniforms;
    CXraRef<CXraBuffer> m_rgbGainVertices;
    CXraRef<CXraBuffer> m_smoothUniforms;
    CXraRef<CXraBuffer> m_smoothVertices;
    CXraRef<CXraBuffer> m_smoothIndices;
    CXraRef<CXraBuffer> m_setAlphaVertices;

    SCopyEntry m_copy[kVariantCount];
    SIdentityDrawEntry m_identityDraw[kVariantCount];
    SDrawEntry m_draw[kVariantCount];
    SDrawEntry m_drawWithRgbGain[kVariantCount];
    SSmoothDrawEntry m_smoothDraw[kVariantCount * 2];
    SSetAlphaEntry m_setAlpha[kVariantCount];
    CXraRef<CXraBuffer> m_hdrParams;
};
