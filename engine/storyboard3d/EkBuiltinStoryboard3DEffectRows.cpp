#include "engine/effects/color/EkToneWeightTextureHook.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/storyboard3d/EkBuiltinStoryboard3DEffect.h"
#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/EkToneWeightTexture.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/particles/render/EkParticleSystem.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    {"storyboard3d", EkCreateBuiltinVideoEffectDescriptor<CEkStoryboard3DDesc>,
     EkCreateStoryboard3DEffect},
    EkBuiltinVideoEffectRow<CEkParticleSystem, CEkParticleSystemEffectDesc>("particle"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinStoryboard3DEffectRows()
{
    // The colour effects below this library reach the tone texture through
    // their hook; start-up fills it when it takes these rows.
    EkSetToneWeightTextureHook(&EkCreateToneWeightTexture);
    return EkBuiltinEffectRowsOf(kRows);
}
