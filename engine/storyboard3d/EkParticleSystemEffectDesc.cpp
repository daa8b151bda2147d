#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"

#include "engine/storyboard3d/particles/EkParticleSystemContext.h"

void CEkParticleSystemEffectDesc::defineParameters()
{
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamDescriptionString, EkFxStringText, CEkString());
    defineStringParam(ParamResourceDir, EkFxStringFile, CEkString());
    defineFloatParam(ParamTailFadingDuration, 0.0, 0.0, 2.0);
}

EkResult CEkParticleSystemEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkParticleSystemContext(this);
    return EkOk;
}
