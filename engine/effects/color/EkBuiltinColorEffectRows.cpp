#include "engine/effects/color/EkBasicCC.h"
#include "engine/effects/color/EkBasicImageAdjust.h"
#include "engine/effects/color/EkBeauty.h"
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/color/EkCartoon.h"
#include "engine/effects/color/EkChromaticAberration.h"
#include "engine/effects/color/EkColorOffset.h"
#include "engine/effects/color/EkColorRemap.h"
#include "engine/effects/color/EkDefinition.h"
#include "engine/effects/color/EkDenoise.h"
#include "engine/effects/color/EkDirBlur.h"
#include "engine/effects/color/EkEdge.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/color/EkFillColor.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkGlitterEffect.h"
#include "engine/effects/color/EkHDR.h"
#include "engine/effects/color/EkHighpass.h"
#include "engine/effects/color/EkLineStrokingEffect.h"
#include "engine/effects/color/EkLut.h"
#include "engine/effects/color/EkMasterKeyer.h"
#include "engine/effects/color/EkNoise.h"
#include "engine/effects/color/EkParticleBlurEffect.h"
#include "engine/effects/color/EkSharpen.h"
#include "engine/effects/color/EkSignalGenerator.h"
#include "engine/effects/color/EkSpiralBlur.h"
#include "engine/effects/color/EkStaticFrame.h"
#include "engine/effects/color/EkSurfaceBlur.h"
#include "engine/effects/color/EkTangentField.h"
#include "engine/effects/color/EkTextureStyle.h"
#include "engine/effects/color/EkTint.h"
#include "engine/effects/color/EkVideoEcho.h"
#include "engine/effects/color/EkVideoFade.h"
#include "engine/effects/color/EkXYDerivative.h"
#include "engine/effects/color/EkZoomBlur.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkFastBlur, CEkFastBlurDesc>("fast blur"),
    EkBuiltinVideoEffectRow<CEkVideoFade, CEkVideoFadeDesc>("video fade"),
    EkBuiltinVideoEffectRow<CEkXYDerivative, CEkXYDerivativeDesc>("xy derivative"),
    EkBuiltinVideoEffectRow<CEkBasicCC, CEkBasicCCDesc>("basic cc"),
    EkBuiltinVideoEffectRow<CEkBasicImageAdjust, CEkBasicImageAdjustDesc>("basicimageadjust"),
    EkBuiltinVideoEffectRow<CEkTint, CEkTintDesc>("tint"),
    EkBuiltinVideoEffectRow<CEkColorOffset, CEkColorOffsetDesc>("color offset"),
    EkBuiltinVideoEffectRow<CEkHDR, CEkHDRDesc>("hdr"),
    EkBuiltinVideoEffectRow<CEkLut, CEkLutDesc>("lut"),
    EkBuiltinVideoEffectRow<CEkGaussianBlur, CEkGaussianBlurDesc>("gaussian blur"),
    EkBuiltinVideoEffectRow<CEkDirBlur, CEkDirBlurDesc>("dir blur"),
    EkBuiltinVideoEffectRow<CEkZoomBlur, CEkZoomBlurDesc>("zoom blur"),
    EkBuiltinVideoEffectRow<CEkSpiralBlur, CEkSpiralBlurDesc>("spiral blur"),
    EkBuiltinVideoEffectRow<CEkHighpass, CEkHighpassDesc>("highpass"),
    EkBuiltinVideoEffectRow<CEkSurfaceBlur, CEkSurfaceBlurDesc>("surface blur"),
    EkBuiltinVideoEffectRow<CEkSharpen, CEkSharpenDesc>("sharpen"),
    EkBuiltinVideoEffectRow<CEkBilateralFilter, CEkBilateralFilterDesc>("bilateral filter"),
    EkBuiltinVideoEffectRow<CEkDenoise, CEkDenoiseDesc>("denoise"),
    EkBuiltinVideoEffectRow<CEkTangentField, CEkTangentFieldDesc>("tangent field"),
    EkBuiltinVideoEffectRow<CEkCartoon, CEkCartoonDesc>("cartoon"),
    EkBuiltinVideoEffectRow<CEkEdge, CEkEdgeDesc>("edge"),
    EkBuiltinVideoEffectRow<CEkMasterKeyer, CEkMasterKeyerDesc>("master keyer"),
    EkBuiltinVideoEffectRow<CEkDefinition, CEkDefinitionDesc>("definition"),
    EkBuiltinVideoEffectRow<CEkChromaticAberration, CEkChromaticAberrationDesc>(
        "chromatic aberration"),
    EkBuiltinVideoEffectRow<CEkTextureStyle, CEkTextureStyleDesc>("texture style"),
    EkBuiltinVideoEffectRow<CEkLineStrokingEffect, CEkLineStrokingEffectDesc>("line stroking"),
    EkBuiltinVideoEffectRow<CEkFillColor, CEkFillColorDesc>("fill color"),
    EkBuiltinVideoEffectRow<CEkNoise, CEkNoiseDesc>("noise"),
    EkBuiltinVideoEffectRow<CEkSignalGenerator, CEkSignalGeneratorDesc>("signal generator"),
    EkBuiltinVideoEffectRow<CEkStaticFrame, CEkStaticFrameDesc>("static frame"),
    EkBuiltinVideoEffectRow<CEkVideoEcho, CEkVideoEchoDesc>("video echo"),
    EkBuiltinVideoEffectRow<CEkGlitterEffect, CEkGlitterEffectDesc>("glitter"),
    EkBuiltinVideoEffectRow<CEkParticleBlurEffect, CEkParticleBlurEffectDesc>("particle blur"),
    EkBuiltinVideoEffectRow<CEkColorRemap, CEkColorRemapDesc>("color remap"),
    EkBuiltinVideoEffectRow<CEkBeauty, CEkBeautyDesc>("beauty"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinColorEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
