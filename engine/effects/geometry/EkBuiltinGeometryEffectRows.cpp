#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "engine/effects/geometry/EkHorror.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/effects/geometry/EkHostGpuCopier.h"
#include "engine/effects/geometry/EkPageCurl.h"
#include "engine/effects/geometry/EkPixelGapFill.h"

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
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinGeometryEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
