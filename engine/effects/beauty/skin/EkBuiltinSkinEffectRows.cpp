#include "engine/effects/beauty/skin/EkBuiltinSkinEffect.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoDescriptorRow<CEkSkinColorAdjustDesc>("skin color"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinSkinEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
