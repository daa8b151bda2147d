/*
 * Lists built-in geometry effects in a table that ties a name to an effect class and its
 * descriptor class, and hands that table out through one function. A new effect needs its header
 * included above the table and a row in it. The array takes its length from the rows, so no count
 * has to be kept in step.
 */
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/geometry/EkBlendWithMask.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/effects/geometry/EkCameraDistortion.h"
#include "engine/effects/geometry/EkDistortion.h"
#include "engine/effects/geometry/EkEmptiness.h"
#include "engine/effects/geometry/EkGeneralWarpEffect.h"
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "engine/effects/geometry/EkGrid.h"
#include "engine/effects/geometry/EkHorror.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/effects/geometry/EkHostGpuCopier.h"
#include "engine/effects/geometry/EkKaleido.h"
#include "engine/effects/geometry/EkLineEffect.h"
#include "engine/effects/geometry/EkLiquefaction.h"
#include "engine/effects/geometry/EkMaskGenerator.h"
#include "engine/effects/geometry/EkMosaicEffect.h"
#include "engine/effects/geometry/EkMultiShots.h"
#include "engine/effects/geometry/EkNoiseWave.h"
#include "engine/effects/geometry/EkOpticalCompensation.h"
#include "engine/effects/geometry/EkOuterGlow.h"
#include "engine/effects/geometry/EkPageCurl.h"
#include "engine/effects/geometry/EkPanoramicMapping.h"
#include "engine/effects/geometry/EkPixelGapFill.h"
#include "engine/effects/geometry/EkPointNet.h"
#include "engine/effects/geometry/EkSetAlpha.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/effects/geometry/EkSpecificWarpEffect.h"
#include "engine/effects/geometry/EkTextureWarp.h"
#include "engine/effects/geometry/EkVRRotation.h"
#include "engine/effects/geometry/EkVignetteEffect.h"
#include "engine/effects/geometry/EkWarpEffects.h"
#include "engine/effects/geometry/EkWaterRipple.h"

namespace {

// Each row gives the effect class first and its descriptor second; the two have to belong
// together, because the descriptor declares the parameters and input counts the effect relies on.
// The row for "blend with mask" pairs CEkBlendWithMask with a descriptor that asks for exactly
// three inputs, which is what lets renderPasses index inputs 0 to 2. The names are distinct and
// their spelling is not uniform: "gpu_resizer" uses an underscore, "page curl" a space, and
// "mosaic" drops the Effect of its class. A name therefore has to be copied from its row, not
// derived from the class.
const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkHostGPUCopier, CEkHostGPUCopierDesc>("host_gpu_copier"),
    EkBuiltinVideoEffectRow<CEkHostCopier, CEkHostCopierDesc>("host_copier"),
    EkBuiltinVideoEffectRow<CEkGPUResizer, CEkGPUResizerDesc>("gpu_resizer"),
    EkBuiltinVideoEffectRow<CEkGpuCompositor, CEkGpuCompositorDesc>("gpu_compositor"),
    EkBuiltinVideoEffectRow<CEkGpuTransform2D, CEkGpuTransform2DDesc>("gpu_transform2d"),
    EkBuiltinVideoEffectRow<CEkPixelGapFill, CEkPixelGapFillDesc>("pixel gap fill"),
    EkBuiltinVideoEffectRow<CEkHorror, CEkHorrorDesc>("horror"),
    EkBuiltinVideoEffectRow<CEkPageCurl, CEkPageCurlDesc>("page curl"),
    EkBuiltinVideoEffectRow<CEkSetAlpha, CEkSetAlphaDesc>("set alpha"),
    EkBuiltinVideoEffectRow<CEkOuterGlow, CEkOuterGlowDesc>("outer glow"),
    EkBuiltinVideoEffectRow<CEkMosaicEffect, CEkMosaicEffectDesc>("mosaic"),
    EkBuiltinVideoEffectRow<CEkPointNet, CEkPointNetDesc>("point net"),
    EkBuiltinVideoEffectRow<CEkLineEffect, CEkLineEffectDesc>("line"),
    EkBuiltinVideoEffectRow<CEkVignetteEffect, CEkVignetteEffectDesc>("vignette"),
    EkBuiltinVideoEffectRow<CEkTextureWarp, CEkTextureWarpDesc>("texture warp"),
    EkBuiltinVideoEffectRow<CEkGpuPositioner, CEkGpuPositionerDesc>("gpu_positioner"),
    EkBuiltinVideoEffectRow<CEkDistortion, CEkDistortionDesc>("distortion"),
    EkBuiltinVideoEffectRow<CEkEmptiness, CEkEmptinessDesc>("emptiness"),
    EkBuiltinVideoEffectRow<CEkKaleido, CEkKaleidoDesc>("kaleido"),
    EkBuiltinVideoEffectRow<CEkLiquefaction, CEkLiquefactionDesc>("liquefaction"),
    EkBuiltinVideoEffectRow<CEkVRRotation, CEkVRRotationDesc>("vr rotation"),
    EkBuiltinVideoEffectRow<CEkWaterRipple, CEkWaterRippleDesc>("water ripple"),
    EkBuiltinVideoEffectRow<CEkNoiseWave, CEkNoiseWaveDesc>("noise wave"),
    EkBuiltinVideoEffectRow<CEkGrid, CEkGridDesc>("grid"),
    EkBuiltinVideoEffectRow<CEkMultiShots, CEkMultiShotsDesc>("multi shots"),
    EkBuiltinVideoEffectRow<CEkCameraDistortion, CEkCameraDistortionDesc>("camera distortion"),
    EkBuiltinVideoEffectRow<CEkOpticalCompensation, CEkOpticalCompensationDesc>(
        "optical compensation"),
    EkBuiltinVideoEffectRow<CEkShapeMask, CEkShapeMaskDesc>("shape mask"),
    EkBuiltinVideoEffectRow<CEkMaskGenerator, CEkMaskGeneratorDesc>("mask generator"),
    EkBuiltinVideoEffectRow<CEkBlendWithMask, CEkBlendWithMaskDesc>("blend with mask"),
    EkBuiltinVideoEffectRow<CEkGeneralWarpEffect, CEkGeneralWarpEffectDesc>("general warp"),
    EkBuiltinVideoEffectRow<CEkSpecificWarpEffect, CEkSpecificWarpEffectDesc>("specific warp"),
    EkBuiltinVideoEffectRow<CEkPanoramicMapping, CEkPanoramicMappingDesc>("panoramic mapping"),
};

} // namespace

// The table itself is local to this file, so other files reach it through this function. kRows is
// const and has static storage, which means its rows stay in place and unchanged for the rest of
// the program once they are initialised.
SEkBuiltinVideoEffectRows EkBuiltinGeometryEffectRows()
{
    // The array is passed whole, without a separate length, so a row added above is covered
    // without a change here.
    return EkBuiltinEffectRowsOf(kRows);
}
