#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/effects/geometry/EkHostGpuCopier.h"

namespace {

template <typename Effect, typename Descriptor>
constexpr SEkBuiltinVideoEffectEntry row(const char* name)
{
    return {name, EkCreateBuiltinVideoEffectDescriptor<Descriptor>,
            EkCreateBuiltinVideoEffect<Effect, Descriptor>};
}

const SEkBuiltinVideoEffectEntry kRows[] = {
    row<CEkHostGPUCopier, CEkHostGPUCopierDesc>("host_gpu_copier"),
    row<CEkHostCopier, CEkHostCopierDesc>("host_copier"),
    row<CEkGpuCompositor, CEkGpuCompositorDesc>("gpu_compositor"),
    row<CEkGpuTransform2D, CEkGpuTransform2DDesc>("gpu_transform2d"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinGeometryEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
