#pragma once

#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupParts.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"

// The makeup descriptions one makeup effect instance has loaded, shared by
// package id (the file path as the parameter holds it) with use counts, and
// its two part tables. The instance creates it; every context holding one
// of its descriptions shares its ownership, so the cache outlives the
// instance as long as a context still holds a description of it.
class CEkMakeupDescriptionCache {
public:
    CEkStoryboardObjectRegistry<SEkMakeupDescription> registry;
    SEkMakeupPartTable partIndexTable{SEkMakeupPartTable::PartIndex};
    SEkMakeupPartTable packageTypeTable{SEkMakeupPartTable::PackageType};
};
