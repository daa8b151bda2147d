#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "engine/effects/geometry/EkHorror.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/effects/geometry/EkHostGpuCopier.h"
#include "engine/effects/geometry/EkLineEffect.h"
#include "engine/effects/geometry/EkMosaicEffect.h"
#include "engine/effects/geometry/EkOuterGlow.h"
#include "engine/effects/geometry/EkPageCurl.h"
#include "engine/effects/geometry/EkPixelGapFill.h"
#include "engine/effects/geometry/EkPointNet.h"
#include "engine/effects/geometry/EkSetAlpha.h"
#include "engine/effects/geometry/EkTextureWarp.h"
#include "engine/effects/geometry/EkVignetteEffect.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkHostGPUCopier, CEkHostGPUCopierDesc>("host_gpu_copier"),
    EkBuiltinVideoEffectRow<CEkHostCopier, CEkHostCopierDesc>("host_copier"),
    EkBuiltinVideoEffectRow<CEkGPUResizer, CEkGPUResizerDesc>("gpu_resizer"),
    EkBuiltinVideoEffectRow<CEkGpuCompositor, CEkGpuCompositorDesc>("gpu_compositor"),
    EkBuiltinVideoEffectRow<CEkGpuTransform2D, CEkGpuTransform2DDesc>("gpu_transform2d"),
    EkBuiltinVideoDescriptorRow<CEkPixelGapFillDesc>("pixel gap fill"),
    EkBuiltinVideoDescriptorRow<CEkHorrorDesc>("horror"),
    EkBuiltinVideoDescriptorRow<CEkPageCurlDesc>("page curl"),
    EkBuiltinVideoDescriptorRow<CEkSetAlphaDesc>("set alpha"),
    EkBuiltinVideoDescriptorRow<CEkOuterGlowDesc>("outer glow"),
    EkBuiltinVideoDescriptorRow<CEkMosaicEffectDesc>("mosaic"),
    EkBuiltinVideoDescriptorRow<CEkPointNetDesc>("point net"),
    EkBuiltinVideoDescriptorRow<CEkLineEffectDesc>("line"),
    EkBuiltinVideoDescriptorRow<CEkVignetteEffectDesc>("vignette"),
    EkBuiltinVideoDescriptorRow<CEkTextureWarpDesc>("texture warp"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinGeometryEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
