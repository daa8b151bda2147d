/*
 * Puts the avatar effect and its descriptor into a constant table under "custom avatar" and hands
 * that table out as rows.
 */
#include "engine/effects/beauty/avatar/EkBuiltinAvatarEffect.h"
#include "engine/effects/beauty/avatar/EkCustomAvatar.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkCustomAvatar, CEkCustomAvatarDesc>("custom avatar"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinAvatarEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
