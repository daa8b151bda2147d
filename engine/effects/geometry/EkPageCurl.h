#pragma once

#include "engine/effects/color/EkSampledPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/effects/geometry/EkPageCurlMesh.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

#include <vector>

// "page curl": the picture curls away like a sheet of paper over opaque
// black (one input, progress 1400) or over the second input (a transition,
// progress 1300).
class CEkPageCurlDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamProgress = 1400,           // with one input
        ParamTransitionProgress = 1300, // with two inputs
        ParamCurlingAngle = 300,        // curl direction in degrees
        ParamCurlingRadius = 400,       // radius as a share of 0.3 x frame width
        ParamMode = 100,                // menu: 0 folds the turned part flat, 1 rolls
        ParamLightColorRed = 500,
        ParamLightColorGreen = 600,
        ParamLightColorBlue = 700,
        ParamLightStrength = 800,
        ParamLightRotationX = 900, // accepted; the picture does not depend on it
        ParamLightRotationY = 1000,
        ParamLightRotationZ = 1100,
        ParamLightIsVisible = 1200, // draw the shadow pass
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }
    int32_t getMinInputCount() override { return 1; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return ParamTransitionProgress; }

protected:
    void defineParameters() override;
};

// The background (black, or the second input stretched over the output),
// then the curled sheet seen through a perspective camera that shows the
// flat sheet exactly: its half-transparent shadow, its front side and its
// grey, highlighted underside, each pass drawn back to front without depth.
// A frame whose sheet is undefined (no size, fewer than two strips) shows
// the input flat.
class CEkPageCurl : public CEkSampledPatternEffect {
public:
    CEkPageCurl();

    // The flat sheet over `bounds` cut into strips for the curl angle `theta`
    // in degrees: row A then row B, vertex k of each the two ends of one
    // line across the sheet. Answers the vertex count.
    static int32_t buildFlatMesh(const SEkPageCurlBounds& bounds, float theta, bool topDown,
                                 std::vector<SEkPageCurlVertex>* vertices);
    // The frame's curled sheet: quads of four vertices back to front and six
    // 16-bit indices each. False, both empty, when the sheet is undefined.
    static bool curlMesh(IEkEffectSettings* settings, bool twoInputs, bool topDown,
                         const SEkPageCurlBounds& bounds, std::vector<uint16_t>* indices,
                         std::vector<SEkPageCurlVertex>* vertices);

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    void drawBackground(CXraTexture* background, IEkVideoFrame* output, int32_t variant);
    // The shadow, front and back passes of the frame's sheet.
    void drawPage(IEkVideoFrame* input, const SEkPageCurlBounds& bounds, IEkVideoFrame* output,
                  IEkEffectSettings* settings, int32_t variant);
    bool drawSheetPass(CEkGpuEffectProgram& program, CXraTexture* texture, IEkVideoFrame* output,
                       int32_t variant, int32_t indexCount);

    CEkGpuBufferHolder m_indices;
    CEkGpuBufferHolder m_vertices;
    CEkGpuEffectProgram m_back;
    CEkGpuEffectProgram m_front;
    CXraRef<CXraTexture> m_black;
    // The frame's sheet, kept only to spare allocations between frames.
    std::vector<uint16_t> m_meshIndices;
    std::vector<SEkPageCurlVertex> m_meshVertices;
    std::vector<SEkPageCurlVertex> m_shadowVertices;
};
