#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxParamVal.h"

#include <cstdint>
#include <utility>
#include <vector>

// A theme as its package describes it for one aspect ratio: what the theme
// puts on a timeline, before any effect instance exists. The package reads
// it (IEkThemeAssetPackage::loadTheme); CEkProjTheme makes the instances.

// One effect of a theme: a built-in effect by name with the values the
// package sets on it: strings (description files and the like), values
// typed by the effect's parameters and menu choices by item text.
struct SEkThemeFx {
    CEkString name;
    std::vector<std::pair<CEkString, CEkString>> stringParams;
    std::vector<std::pair<CEkByteArray, SEkFxParamVal>> params;
    std::vector<std::pair<CEkByteArray, CEkString>> menus;
};

// An effect that applies to some positions of a sequence (clips, or the
// cuts between them).
struct SEkThemeEntry {
    enum Kind : int32_t { EveryPosition = 0, ListedPositions = 1, PeriodicPositions = 2 };

    int32_t kind = EveryPosition;
    // Listed positions; a negative one counts from the end (-1 is the last).
    std::vector<int32_t> positions;
    // Periodic positions: every period-th position from the start offset (a
    // period of 0 or below counts as 1).
    int32_t startOffset = 0;
    int32_t period = 1;
    // A transition entry named "None" (any case) asks for no transition.
    SEkThemeFx fx;
};

// The title or the trailer of a theme: a clip of its own with a caption over
// it and the effects of that clip.
struct SEkThemeClipPart {
    bool present = false;
    CEkString clipFile;
    // Empty when the part has no caption.
    CEkString captionDescription;
    CEkString defaultText;
    std::vector<SEkThemeFx> effects;
};

struct SEkThemeDescription {
    // Without a trailing '/'.
    CEkString directory;
    SEkThemeClipPart title;
    SEkThemeClipPart trailer;
    std::vector<SEkThemeEntry> clipEffects;
    std::vector<SEkThemeEntry> transitions;
    std::vector<SEkThemeEntry> timelineFilters;
    std::vector<CEkString> musicFiles;
    // After the last music file the music goes on with the last file again
    // rather than the first.
    bool loopLastMusicFile = false;
};

// Whether the entry applies to position i of n; never when i >= n.
bool EkThemeEntryApplies(const SEkThemeEntry& entry, int position, int count);
