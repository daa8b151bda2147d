#pragma once

#include <cstdint>

// The pixel-format id of every video frame and host image. Sizes are counted
// in pixels; every halving rounds up, (w + 1) / 2.
enum EkPixelFormat : int32_t {
    EK_PIXFMT_NONE = -1,
    EK_PIXFMT_YUV420P = 0,
    EK_PIXFMT_YUYV422 = 1,
    EK_PIXFMT_YUV422P = 2,
    EK_PIXFMT_UYVY422 = 3,
    EK_PIXFMT_NV12 = 4,
    EK_PIXFMT_NV21 = 5,
    EK_PIXFMT_GRAY8 = 6,
    EK_PIXFMT_RGB24 = 7,
    EK_PIXFMT_BGR24 = 8,
    EK_PIXFMT_ARGB = 9,
    EK_PIXFMT_RGBA = 10,
    EK_PIXFMT_BGRA = 11,
    // The pixels live in a render texture: no host planes.
    EK_PIXFMT_TEXTURE_RGBA8 = 12,
    EK_PIXFMT_TEXTURE_RGBA16F = 13,
    // 16-bit little-endian samples; the planar ones hold the value in the low
    // 10 bits, P010 in the high 10 bits.
    EK_PIXFMT_YUV420P10 = 14,
    EK_PIXFMT_YUV422P10 = 15,
    EK_PIXFMT_P010 = 16,
};

bool EkcIsYuvPixelFormat(int32_t format);
bool EkcIsHighBitDepthPixelFormat(int32_t format);
// The four-channel RGB formats, texture formats included.
bool EkcIsRgbaPixelFormat(int32_t format);
bool EkcIsTexturePixelFormat(int32_t format);
bool EkcIsHalfFloatTexturePixelFormat(int32_t format);

// Plane geometry, silent: a format without host planes (texture formats,
// unknown ids) has 0 planes, and its planes keep the height they are given.
int EkcPlaneCountOfPixelFormat(int32_t format);
uint32_t EkcPlaneHeightOfPixelFormat(int32_t format, uint32_t height, int plane);
// Samples in one row of a plane: the width of the texture that holds it.
uint32_t EkcPlaneWidthOfPixelFormat(int32_t format, uint32_t width, int plane);

// The same geometry with each invalid format reported on the debug error log.
int EkcPlaneCountOfPixFmt(int32_t format);
// The meaningful bytes of one row of a plane (0 for an invalid format), and
// its number of rows when asked for.
int32_t EkcGetLineInfoForImagePlane(int32_t format, uint32_t width, uint32_t height, int plane,
                                    uint32_t* rows = nullptr);
uint32_t EkcGetActualHeightForImagePlane(int32_t format, uint32_t height, int plane);
