#include "engine/effects/beauty/makeup/EkBuiltinMakeupEffect.h"
#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkMakeup, CEkMakeupDesc>("makeup"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinMakeupEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
