#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"

void CEkParticleSystemEffectDesc::defineParameters()
{
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamDescriptionString, EkFxStringText, CEkString());
    defineStringParam(ParamResourceDir, EkFxStringFile, CEkString());
    defineFloatParam(ParamTailFadingDuration, 0.0, 0.0, 2.0);
}
