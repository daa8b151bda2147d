#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/color/EkVideoFade.h"
#include "engine/effects/color/EkXYDerivative.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkFastBlur, CEkFastBlurDesc>("fast blur"),
    EkBuiltinVideoEffectRow<CEkVideoFade, CEkVideoFadeDesc>("video fade"),
    EkBuiltinVideoDescriptorRow<CEkXYDerivativeDesc>("xy derivative"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinColorEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
