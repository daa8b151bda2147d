/*
 * A plain record of device capabilities with the function that fills it. The defaults describe a
 * device that supports nothing.
 */
#pragma once

#include "engine/core/kernel/EkLightUnknown.h"

#include <cstdint>
#include <utility>
#include <vector>

struct IEkVideoCaptureDevice;

// What a capture device can do, as its capability queries answer.
struct SEkCaptureDeviceCaps {
    std::vector<std::pair<uint32_t, uint32_t>> supportedSizes;
    bool autoFocus = false;
    bool zoom = false;
    // Filled independently of the zoom flag, so check that flag first.
    int32_t maxZoomLevel = 0;
    bool flash = false;
    bool torch = false;
    std::vector<int32_t> whiteBalanceModes;
    bool exposureCompensation = false;
    // Likewise, this range means something only when exposureCompensation is true.
    int32_t minExposureCompensation = 0;
    int32_t maxExposureCompensation = 0;
    bool exposurePoint = false;
    bool videoStabilization = false;
    bool lowLightBoost = false;
    bool frontFacing = false;
    SEkGuid uniqueId{};
};

SEkCaptureDeviceCaps EkQueryCaptureDeviceCaps(IEkVideoCaptureDevice* device);
