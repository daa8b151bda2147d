#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/color/EkVideoFade.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

template <typename Effect, typename Descriptor>
constexpr SEkBuiltinVideoEffectEntry row(const char* name)
{
    return {name, EkCreateBuiltinVideoEffectDescriptor<Descriptor>,
            EkCreateBuiltinVideoEffect<Effect, Descriptor>};
}

const SEkBuiltinVideoEffectEntry kRows[] = {
    row<CEkFastBlur, CEkFastBlurDesc>("fast blur"),
    row<CEkVideoFade, CEkVideoFadeDesc>("video fade"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinColorEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
