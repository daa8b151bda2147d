#pragma once

#include "engine/effects/beauty/arscene/EkARSceneEventManager.h"

struct SEkARSceneFrameState;

// What the event manager reads of a render's frame state: scene time, the
// faces with their action scores, the hands with their gesture scores, and
// the faces whose pose the frame holds.
SEkARSceneEventFrame EkARSceneEventFrameOf(const SEkARSceneFrameState& state);
