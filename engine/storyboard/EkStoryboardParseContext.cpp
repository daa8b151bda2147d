#include "engine/storyboard/EkStoryboardParseContext.h"

CEkStoryboardParseContext::CEkStoryboardParseContext()
    : effectTypes(std::make_unique<SEkStoryboardEffectDescRegistry>(false))
{
}

// The members go in reverse order: the effect types, then the descriptions
// (whose effects use the types only while evaluated), then the blending table.
CEkStoryboardParseContext::~CEkStoryboardParseContext() = default;

SEkStoryboardDescription* CEkStoryboardParseContext::acquireDescription(
    const CEkString& key, const std::function<SEkStoryboardDescription*()>& parse)
{
    if (SEkStoryboardDescription* shared = descriptions.acquire(key))
        return shared;
    // Two users may parse the same key at once; the one that adds second
    // takes the first one's description and drops its own.
    return descriptions.addOrAcquire(key, parse());
}
