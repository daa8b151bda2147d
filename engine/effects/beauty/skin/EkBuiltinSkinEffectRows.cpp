#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/beauty/skin/EkInflationEffect.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoDescriptorRow<CEkSkinColorAdjustDesc>("skin color"),
    EkBuiltinVideoDescriptorRow<CEkInflationEffectDesc>("inflation"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinSkinEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
