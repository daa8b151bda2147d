#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

// One LUT file as the engine reads it.
struct SEkLutFileData {
    uint32_t version = 0;
    bool is3D = true;
    std::vector<float> levels;
    // 3 N^3 bytes for a 3D table, 3 N for curves.
    std::vector<uint8_t> entries;
};

// Reads the LUT file at path (":/" paths are engine resources). Files of
// another version or data type, or with N outside 1 to 65, are skipped
// without a message; other failures are logged at critical level. The
// entries are read right after the level table (the data offset field is
// not consulted). False, with *lut untouched, on any failure.
bool EkLoadLutFile(const CEkString& path, SEkLutFileData* lut);
