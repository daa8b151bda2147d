/*
 * Sorts the bits of a feature word into groups with fixed masks and tests the kind and companion
 * groups.
 */
#include "engine/face/detector/EkHumanDetectorFeatures.h"

bool EkIsCompanionFeatureAllowed(uint64_t kind, uint64_t companion)
{
    return (companion == 0x2 && kind == 0x1) || (companion == 0x400 && kind == 0x200);
}

SEkFeatureRequestParts EkSplitFeatureRequest(uint64_t request)
{
    SEkFeatureRequestParts parts;
    parts.kind = request & kEkFeatureKindMask;
    parts.options = request & kEkFeatureOptionMask;
    const uint64_t companion = request & kEkFeatureCompanionMask;
    // An unfitting companion is dropped silently: 0x3 keeps 0x2 beside kind 0x1, while 0x202 loses
    // it.
    parts.companion = EkIsCompanionFeatureAllowed(parts.kind, companion) ? companion : 0;
    return parts;
}

bool EkIsSingleModelKind(uint64_t kind)
{
    // Clearing the lowest set bit must leave nothing: 0x200 passes, 0x5 leaves 0x4 and fails.
    return kind != 0 && (kind & (kind - 1)) == 0;
}
