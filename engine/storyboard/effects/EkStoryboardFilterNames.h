#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <vector>

// The engine effects that the storyboard filters drive, in the order the
// filter chain creates its filters (rows without an engine effect left out),
// followed by "plugin video fx" for the filters of plug-ins. Storyboard-driven
// effects list them as their dependent effects.
std::vector<CEkByteArray> EkStoryboardFilterEngineEffectNames();

// Storyboard effect types of plug-in filters are this prefix and the
// plug-in's identifier.
constexpr char EkStoryboardPluginTypePrefix[] = "plugin:";

// The internal name of the engine effect behind a filter type: "plugin video
// fx" for plug-in types, the table's name for its rows, empty otherwise
// (also for the filters that draw by themselves).
CEkByteArray EkStoryboardFilterEngineEffectName(const CEkString& filterType);

// Every filter type of the table, in the order the filter chain creates them.
std::vector<CEkString> EkStoryboardFilterTypeNames();
