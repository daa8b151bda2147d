#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

// What the engine knows of the machine it runs on. The descriptive texts
// are not detected on this platform and stay "Unknown".
struct SEkSystemInfo {
    CEkString cpuDescription{"Unknown"};
    CEkString gpuDescription{"Unknown"};
    CEkString osDescription{"Unknown"};
    int32_t processorCount = 0;
    int32_t primaryScreenWidth = 0;
    int32_t primaryScreenHeight = 0;
};

// The process-wide record, created on first call.
SEkSystemInfo* EkGetSystemInfo();
// Fills the logical processor count and the primary screen's size, logging
// both when asked; without a primary screen the size stays unset and a
// critical line says so. GUI thread.
void EkCollectSystemInfo(SEkSystemInfo* info, bool log);
