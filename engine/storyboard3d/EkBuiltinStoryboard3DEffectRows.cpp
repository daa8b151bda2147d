#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoDescriptorRow<CEkStoryboard3DDesc>("storyboard3d"),
    EkBuiltinVideoDescriptorRow<CEkParticleSystemEffectDesc>("particle"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinStoryboard3DEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
