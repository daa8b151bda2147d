#pragma once

#include "engine/core/text/EkByteArray.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CEkAppFxInstance;
struct IEkEffectContext;
struct IEkEffectSettings;

// One video-side effect of a timeline with settings prepared for it. Holds a
// reference on each of its objects.
struct SEkTimelineEffectEntry {
    SEkTimelineEffectEntry() = default;
    SEkTimelineEffectEntry(SEkTimelineEffectEntry&& other) noexcept;
    SEkTimelineEffectEntry& operator=(SEkTimelineEffectEntry&&) = delete;
    SEkTimelineEffectEntry(const SEkTimelineEffectEntry&) = delete;
    ~SEkTimelineEffectEntry();

    CEkByteArray name;
    // Set only for the main effect of a transition.
    bool transition = false;
    IEkEffectContext* engineEffect = nullptr;
    // Null when the effect takes no settings.
    IEkEffectSettings* settings = nullptr;
    // Null for transitions.
    CEkAppFxInstance* instance = nullptr;
};

// Every video-side effect a timeline draws with: the distinct internal names
// and the effects in the order of the walk.
struct SEkTimelineEffectInventory {
    std::set<std::string> names;
    std::vector<SEkTimelineEffectEntry> entries;
};
