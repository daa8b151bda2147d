#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// What parsing a 2D storyboard description needs, owned per storyboard
// effect (or per one-off parse): the effect types, the blending-mode names
// and the registry of the descriptions it parsed. One thread at a time,
// except for the registry, which locks.
class CEkStoryboardParseContext {
public:
    CEkStoryboardParseContext();
    ~CEkStoryboardParseContext();
    CEkStoryboardParseContext(const CEkStoryboardParseContext&) = delete;
    CEkStoryboardParseContext& operator=(const CEkStoryboardParseContext&) = delete;

    // The description registered under key with one more use, parsed by
    // parse (which must return a new description) only when no user has
    // it yet. Give it back with descriptions.put.
    SEkStoryboardDescription*
    acquireDescription(const CEkString& key,
                       const std::function<SEkStoryboardDescription*()>& parse);

    // Destroyed in this order: the effect types, then the descriptions,
    // then the blending table.
    bool blendingModesBuilt = false;
    std::map<CEkString, int32_t> blendingModes;
    CEkStoryboardObjectRegistry<SEkStoryboardDescription> descriptions;
    std::unique_ptr<SEkStoryboardEffectDescRegistry> effectTypes;
};
