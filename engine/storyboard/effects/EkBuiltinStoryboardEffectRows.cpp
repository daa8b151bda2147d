/*
 * Lists the storyboard effects for the built-in registry, each name with what creates its
 * descriptor and its effect. "storyboard" names its two creator functions directly, while the
 * wipe's row is generated from its classes.
 */
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/EkStoryboardWipeDesc.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipe.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    {"storyboard", EkCreateStoryboardDesc, EkCreateStoryboard},
    EkBuiltinVideoEffectRow<CEkStoryboardWipe, CEkStoryboardWipeDesc>("storyboard wipe"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinStoryboardEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
