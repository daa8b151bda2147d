/*
 * Answers questions about pixel formats from one constant table of plane shapes and from ranges of
 * format ids. The plane functions all reach the table through EkcPlaneGeometry or
 * EkcPlaneCountOfPixelFormat, which check the id first. Some wrap the silent functions and add an
 * error log for formats without host planes. Both the table and the range checks depend on the
 * numeric order of EkPixelFormat, so a new id means checking both.
 */
#include "engine/render/image/EkPixelFormat.h"

#include "engine/render/image/EkPixelFormatGeometry.h"

#include "engine/core/log/EkMessageLogger.h"

namespace {

using Plane = SEkPlaneGeometry;
constexpr Plane kFull1 = {false, 1, false};
constexpr Plane kFull2 = {false, 2, false};

// Entries of planes beyond planeCount are zero-filled and not handed out by EkcPlaneGeometry.
struct SFormatGeometry {
    int planeCount;
    Plane planes[3];
};

// Indexed by format id: each plane's row as a number of units of so many
// bytes (one unit per pixel, or per pixel pair when the width is halved).
constexpr SFormatGeometry kFormats[] = {
    {3, {kFull1, {true, 1, true}, {true, 1, true}}},   // YUV420P
    {1, {{true, 4, false}}},                           // YUYV422
    {3, {kFull1, {true, 1, false}, {true, 1, false}}}, // YUV422P
    {1, {{true, 4, false}}},                           // UYVY422
    {2, {kFull1, {true, 2, true}}},                    // NV12
    {2, {kFull1, {true, 2, true}}},                    // NV21
    {1, {kFull1}},                                     // GRAY8
    {1, {{false, 3, false}}},                          // RGB24
    {1, {{false, 3, false}}},                          // BGR24
    {1, {{false, 4, false}}},                          // ARGB
    {1, {{false, 4, false}}},                          // RGBA
    {1, {{false, 4, false}}},                          // BGRA
    {0, {}},                                           // TEXTURE_RGBA8
    {0, {}},                                           // TEXTURE_RGBA16F
    {3, {kFull2, {true, 2, true}, {true, 2, true}}},   // YUV420P10
    {3, {kFull2, {true, 2, false}, {true, 2, false}}}, // YUV422P10
    {2, {kFull2, {true, 4, true}}},                    // P010
};

bool inRange(int32_t format, int32_t first, int32_t last)
{
    return format >= first && format <= last;
}

// Callers pass their own __func__, so the log names the function that was asked.
void logInvalid(const char* function)
{
    EkDebugLogError("%s(): Invalid pixel format!", function);
}

} // namespace

int EkcPlaneCountOfPixelFormat(int32_t format)
{
    return inRange(format, 0, EK_PIXFMT_P010) ? kFormats[format].planeCount : 0;
}

// An unknown id has 0 planes, so the plane check rejects it before the table is indexed. The
// pointer refers to static data and must not be freed.
const SEkPlaneGeometry* EkcPlaneGeometry(int32_t format, int plane)
{
    if (plane < 0 || plane >= EkcPlaneCountOfPixelFormat(format))
        return nullptr;
    return &kFormats[format].planes[plane];
}

uint32_t SEkPlaneGeometry::lineBytes(uint32_t width) const
{
    // Rounds the pixel pairs up before multiplying: a 5 pixel wide NV12 chroma row has 3 units of
    // 2 bytes, 6 bytes; a YUYV422 row has 3 units of 4, 12 bytes.
    return (halfWidth ? (width + 1) >> 1 : width) * unitBytes;
}

uint32_t SEkPlaneGeometry::rows(uint32_t height) const
{
    return halfHeight ? (height + 1) >> 1 : height;
}

uint32_t EkcPlaneHeightOfPixelFormat(int32_t format, uint32_t height, int plane)
{
    const SEkPlaneGeometry* geometry = EkcPlaneGeometry(format, plane);
    return geometry ? geometry->rows(height) : height;
}

// Counts texels, not bytes: for width 5 this gives 6 for YUYV422 and 3 for the NV12 chroma plane.
// A plane the format lacks gets the width unchanged.
uint32_t EkcPlaneWidthOfPixelFormat(int32_t format, uint32_t width, int plane)
{
    // A packed 4:2:2 texture holds one texel per pixel slot, two per pair.
    if (format == EK_PIXFMT_YUYV422 || format == EK_PIXFMT_UYVY422)
        return (width + 1) & ~1u;
    const SEkPlaneGeometry* geometry = EkcPlaneGeometry(format, plane);
    return geometry && geometry->halfWidth ? (width + 1) >> 1 : width;
}

// Texture formats are logged too, since they have no host planes.
int EkcPlaneCountOfPixFmt(int32_t format)
{
    const int count = EkcPlaneCountOfPixelFormat(format);
    if (count == 0)
        logInvalid(__func__);
    return count;
}

// A plane index outside a valid format gives 0 bytes without a log entry, and rows then receives
// the full height.
int32_t EkcGetLineInfoForImagePlane(int32_t format, uint32_t width, uint32_t height, int plane,
                                    uint32_t* rows)
{
    if (EkcPlaneCountOfPixelFormat(format) == 0)
        logInvalid(__func__);
    const SEkPlaneGeometry* geometry = EkcPlaneGeometry(format, plane);
    if (rows)
        *rows = geometry ? geometry->rows(height) : height;
    return geometry ? int32_t(geometry->lineBytes(width)) : 0;
}

uint32_t EkcGetActualHeightForImagePlane(int32_t format, uint32_t height, int plane)
{
    if (EkcPlaneCountOfPixelFormat(format) == 0)
        logInvalid(__func__);
    return EkcPlaneHeightOfPixelFormat(format, height, plane);
}

// Two ranges, because the RGB and texture ids lie between the 8-bit and the 10-bit YUV ids. GRAY8
// falls outside both.
bool EkcIsYuvPixelFormat(int32_t format)
{
    return inRange(format, EK_PIXFMT_YUV420P, EK_PIXFMT_NV21) ||
           inRange(format, EK_PIXFMT_YUV420P10, EK_PIXFMT_P010);
}

bool EkcIsHighBitDepthPixelFormat(int32_t format)
{
    return inRange(format, EK_PIXFMT_YUV420P10, EK_PIXFMT_P010);
}

// The range starts at ARGB, which leaves out the three-byte RGB24 and BGR24 just below it.
bool EkcIsRgbaPixelFormat(int32_t format)
{
    return inRange(format, EK_PIXFMT_ARGB, EK_PIXFMT_TEXTURE_RGBA16F);
}

bool EkcIsTexturePixelFormat(int32_t format)
{
    return inRange(format, EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F);
}

bool EkcIsHalfFloatTexturePixelFormat(int32_t format)
{
    return format == EK_PIXFMT_TEXTURE_RGBA16F;
}
