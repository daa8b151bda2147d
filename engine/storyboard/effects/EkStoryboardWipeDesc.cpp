/*
 * Supplies the wipe transition's contexts, its dependencies and its parameters.
 */
#include "engine/storyboard/effects/EkStoryboardWipeDesc.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeEffectContext.h"

EkResult CEkStoryboardWipeDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkStoryboardWipeEffectContext(this);
    return EkOk;
}

void CEkStoryboardWipeDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    if (!names)
        return;
    *names = EkStoryboardFilterEngineEffectNames();
    // The inner effect that draws mask and overlay is itself a dependency, besides the engine
    // effects its filters use.
    names->emplace_back("storyboard");
}

void CEkStoryboardWipeDesc::defineParameters()
{
    defineStringParam(ParamMaskDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamMaskDescriptionString, EkFxStringText, CEkString());
    defineStringParam(ParamMaskResourceDir, EkFxStringFile, CEkString());
    defineStringParam(ParamOverlayDescriptionFile, EkFxStringFile, CEkString());
    defineMenuParam(ParamFillMode, 0, 3);
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
    // On by default, unlike the same setting of "storyboard", so the description spans the
    // transition unless a caller turns this off.
    defineBooleanParam(ParamStretchTime, true);
    defineBooleanParam(ParamNoBackground, false);
}
