#pragma once

#include <cstdint>

// A face part of the specific warp: its mask (the warp kind bit) and the ids
// of its strength, variant and description-file parameters.
struct SEkWarpFacePart {
    uint32_t mask;
    int32_t strengthId;
    int32_t variantId;
    int32_t fileId;
};

// The parts in mask order, 2 up to 524288.
constexpr int32_t kEkWarpFacePartCount = 19;
const SEkWarpFacePart* EkWarpFaceParts();
// The parts in the order their warps are applied.
const uint32_t* EkWarpFacePartApplyOrder();
// The part of a mask, or null.
const SEkWarpFacePart* EkWarpFacePartOfMask(uint32_t mask);

// The variant that selects a part's own description file.
constexpr int32_t kEkWarpFileVariant = 2147483647;
