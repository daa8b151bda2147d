#include "engine/effects/geometry/EkWarpEffectParts.h"

namespace {

// Strengths and variants step by 10 from 140 and 310 for the first
// seventeen parts and by 1 after them; files step by 10 from 480.
constexpr SEkWarpFacePart part(int32_t index)
{
    return {1u << (index + 1), index < 17 ? 140 + 10 * index : 300 + (index - 16),
            index < 17 ? 310 + 10 * index : 470 + (index - 16), 480 + 10 * index};
}

constexpr SEkWarpFacePart kParts[kEkWarpFacePartCount] = {
    part(0),  part(1),  part(2),  part(3),  part(4),  part(5),  part(6),
    part(7),  part(8),  part(9),  part(10), part(11), part(12), part(13),
    part(14), part(15), part(16), part(17), part(18)};

// The order the parts are applied in: malar and jaw width after the face size.
constexpr uint32_t kApplyOrder[kEkWarpFacePartCount] = {
    2,    4,     8,     16,    32,     64,  512, 1024,   2048,  4096,
    8192, 16384, 32768, 65536, 131072, 128, 256, 262144, 524288};

} // namespace

const SEkWarpFacePart* EkWarpFaceParts()
{
    return kParts;
}

const uint32_t* EkWarpFacePartApplyOrder()
{
    return kApplyOrder;
}

const SEkWarpFacePart* EkWarpFacePartOfMask(uint32_t mask)
{
    for (const SEkWarpFacePart& each : kParts)
        if (each.mask == mask)
            return &each;
    return nullptr;
}
