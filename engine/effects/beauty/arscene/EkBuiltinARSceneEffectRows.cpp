#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneDesc.h"
#include "engine/effects/beauty/arscene/EkBuiltinARSceneEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"

namespace {

const SEkBuiltinVideoEffectEntry kRows[] = {
    EkBuiltinVideoEffectRow<CEkARScene, CEkARSceneDesc>("ar scene"),
};

} // namespace

SEkBuiltinVideoEffectRows EkBuiltinARSceneEffectRows()
{
    return EkBuiltinEffectRowsOf(kRows);
}
