/*
 * Lists the skin effects in a constant table, each row tying an effect class and its descriptor to
 * a name, and returns the table's rows for registration.
 */
#include "engine/effects/beauty/skin/EkAdvancedBeauty.h"
#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/beauty/skin/EkFreckleEffect.h"
#include "engine/effects/beauty/skin/EkInflationEffect.h"
#include "engine/effects/beauty/skin/EkLocalHighlightEffect.h"
#include "engine/effects/beauty/skin/EkNeatEffect.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjust.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

// Other effects refer to some of these names as strings: "advanced beauty" draws through "neat"
// and "freckle" through "inflation", so renaming a row means changing those users too.
const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkSkinColorAdjust, CEkSkinColorAdjustDesc>("skin color"),
    EkBuiltinVideoEffectRow<CEkInflationEffect, CEkInflationEffectDesc>("inflation"),
    EkBuiltinVideoEffectRow<CEkFreckleEffect, CEkFreckleEffectDesc>("freckle"),
    EkBuiltinVideoEffectRow<CEkNeatEffect, CEkNeatEffectDesc>("neat"),
    EkBuiltinVideoEffectRow<CEkLocalHighlightEffect, CEkLocalHighlightEffectDesc>(
        "local highlight"),
    EkBuiltinVideoEffectRow<CEkAdvancedBeauty, CEkAdvancedBeautyDesc>("advanced beauty"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinSkinEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
