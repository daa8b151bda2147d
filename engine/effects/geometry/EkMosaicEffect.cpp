/*
 * Declares the mosaic's cell size and hands it to the program as a share of the width and of the
 * height.
 */
#include "engine/effects/geometry/EkMosaicEffect.h"

#include "engine/render/api/XraUniformBlockWriter.h"

void CEkMosaicEffectDesc::defineParameters()
{
    defineFloatParam(ParamUnitSize, 0.05, 0.0, 1.0);
}

CEkMosaicEffect::CEkMosaicEffect() : CEkFullScreenGeometryEffect("Mosaic", 8, true) {}

bool CEkMosaicEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                 IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    return identityWhenZero(settings, {CEkMosaicEffectDesc::ParamUnitSize}, inputIndex);
}

void CEkMosaicEffect::writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                                    IEkVideoFrame*, int32_t width, int32_t height)
{
    const float unit = floatValue(settings, CEkMosaicEffectDesc::ParamUnitSize);
    // The aspect ratio makes cells square in pixels: 0.05 at 1920 x 1080 gives 0.05 and about
    // 0.089, both 96 pixels.
    writer.WriteVec2(unit, unit * float(width) / float(height));
}
