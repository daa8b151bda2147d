#pragma once

#include <cstddef>
#include <cstdint>

// One built-in warp item of the specific warp, for the 106-point layout.
struct SEkBuiltinWarpItem {
    uint32_t part;   // the face part's mask
    int32_t variant; // which item set of the part
    int32_t id;      // landmark index
    int32_t op;      // EkWarpOpZoom or EkWarpOpDistortion
    float bias[3];
    float trans[3];
    float ellipse[3];
};

// The built-in items, grouped by part and variant, in load order.
const SEkBuiltinWarpItem* EkBuiltinWarpItems(size_t* count);
