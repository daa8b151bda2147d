#pragma once

#include "engine/core/text/EkByteArray.h"

#include <vector>

// The engine effects that the storyboard filters drive, in the order the
// filter chain creates its filters (rows without an engine effect left out),
// followed by "plugin video fx" for the filters of plug-ins. Storyboard-driven
// effects list them as their dependent effects.
std::vector<CEkByteArray> EkStoryboardFilterEngineEffectNames();
