#pragma once

#include <cstdint>

// Texture formats; the comment gives the bytes of one pixel.
enum EXraTextureFormat : int32_t {
    XraFormatRGBA8 = 0,    // 4
    XraFormatBGRA8 = 1,    // 4
    XraFormatR8 = 2,       // 1
    XraFormatL8 = 3,       // 1, red or luminance by device
    XraFormatRG8 = 4,      // 2
    XraFormatLA8 = 5,      // 2, red-green or luminance-alpha by device
    XraFormatRGBA16 = 6,   // 8
    XraFormatR16 = 7,      // 2
    XraFormatRG16 = 8,     // 4
    XraFormatRGBA16F = 9,  // 8
    XraFormatR16F = 10,    // 2
    XraFormatRG16F = 11,   // 4
    XraFormatRGBA32F = 12, // 16
    XraFormatR32F = 13,    // 4
    XraFormatD16 = 14,     // 2
    XraFormatD24 = 15,     // 3
    XraFormatD24S8 = 16,   // 4
    XraFormatD32F = 17,    // 4
    XraFormatS8 = 18,      // 1
    XraFormatS16 = 19,     // 2
};
