#pragma once

#include "engine/streaming/source/EkVideoSourceCaptureEvents.h"

#include <cstdint>
#include <vector>

// Enables each asset's files for the device's orientation and disables the
// rest: orientations 1, 2, 3 and 0 pick the upright files, then those ending
// in "_90", "_180" and "_270" (suffixes compared with case). Nothing without
// assets.
void EkApplyCaptureOrientationVariants(const std::vector<SEkCaptureAssetRecord>& assets,
                                       int32_t orientation);
