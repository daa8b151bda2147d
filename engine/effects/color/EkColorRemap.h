#pragma once

#include "engine/effects/color/EkColorRemapTable.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

// "color remap": levels, tone curves and saturation baked into one table per
// channel. Reached through storyboards only.
class CEkColorRemapDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamCurveRGB = 100, // then red, green and blue in steps of 100
        ParamLevelsRGB =
            500, // input black, input white, output black, output white, then each channel
        ParamSaturation = 2100,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Each frame the levels and curves are baked into a 256 x 1 table texture; every pixel's
// straight colour, its saturation changed about the Rec. 709 luma, reads its channels there.
// Half-float colour above white is carried on from the table's corners.
class CEkColorRemap : public CEkGpuPatternEffect {
public:
    CEkColorRemap();

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CXraRef<CXraSampler> m_pictureSampler;
    CXraRef<CXraSampler> m_tableSampler;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
    CEkRemapCurveTables m_curves;
    CXraRef<CXraTexture> m_table;
};
