/*
 * Computes where the planes of an image lie in memory and copies, flips or shifts images through
 * such layouts. Layout and buffer size come from the same walk over the planes, so a buffer of the
 * computed size fits the layout made with the same arguments. Flipped and offset views change only
 * pointers and line sizes and move no pixels, so they stay valid only as long as the underlying
 * buffer. Line sizes are signed throughout, which lets the copies and the in-place flip work on
 * bottom-up views as well.
 */
#include "engine/render/image/EkImagePlanes.h"

#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkPixelFormatGeometry.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Rounds up by clearing the low bits, which works only for a power of two. With alignment 64 the
// mask is 0xFFFFFFC0, and 100 becomes 163 and then 128; with alignment 1 the mask keeps every bit
// and the value is unchanged.
uint32_t alignedLineSize(uint32_t lineBytes, uint32_t alignment)
{
    return (lineBytes + alignment - 1) & (0u - alignment);
}

// Walks the planes of a layout in one buffer: visit(plane, line size, rows).
template <typename Visit>
void forEachAlignedPlane(int planeCount, int32_t format, uint32_t width, uint32_t height,
                         uint32_t alignment, Visit visit)
{
    for (int plane = 0; plane < planeCount; ++plane) {
        // The geometry is used without a null check, so planeCount must not exceed the planes the
        // format has.
        const SEkPlaneGeometry* geometry = EkcPlaneGeometry(format, plane);
        visit(plane, alignedLineSize(geometry->lineBytes(width), alignment),
              geometry->rows(height));
    }
}

// Planes follow one another without gaps beyond the row padding. YUV420P of 4 x 2 with alignment 1
// has planes at 0, 8 and 10; with alignment 64 every line size is 64 and the planes start at 0,
// 128 and 192.
void layOut(SEkImagePlanes* layout, uint8_t* buffer, int planeCount, int32_t format, uint32_t width,
            uint32_t height, uint32_t alignment)
{
    if (!layout)
        return;
    *layout = SEkImagePlanes();
    uint8_t* next = buffer;
    forEachAlignedPlane(planeCount, format, width, height, alignment,
                        [&](int plane, uint32_t lineSize, uint32_t rows) {
                            layout->planes[plane] = next;
                            layout->lineSizes[plane] = int32_t(lineSize);
                            // Widened before the multiplication, so that a large plane does not
                            // overflow 32 bits.
                            next += size_t(lineSize) * rows;
                        });
}

// Adds up the same line sizes and rows that layOut steps over: 12 bytes for the 4 x 2 example with
// alignment 1, 256 with alignment 64. Without planes the sum stays 0.
size_t bufferSize(int planeCount, int32_t format, uint32_t width, uint32_t height,
                  uint32_t alignment)
{
    size_t total = 0;
    forEachAlignedPlane(
        planeCount, format, width, height, alignment,
        [&](int, uint32_t lineSize, uint32_t rows) { total += size_t(lineSize) * rows; });
    return total;
}

// Rows of so many bytes, each side advancing by its own line size.
void copyRows(const uint8_t* source, int32_t sourceLineSize, uint8_t* destination,
              int32_t destinationLineSize, size_t lineBytes, uint32_t rows)
{
    // One copy is possible only if neither side has padding, as it would otherwise overwrite the
    // destination's. A negative line size turns into a huge size_t and never equals lineBytes, so
    // bottom-up views take the row loop.
    if (sourceLineSize == destinationLineSize && size_t(sourceLineSize) == lineBytes) {
        std::memcpy(destination, source, lineBytes * rows);
        return;
    }
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(destination, source, lineBytes);
        source += sourceLineSize;
        destination += destinationLineSize;
    }
}

// A flip needs one row of scratch; rows up to this size stay on the stack,
// which a pool thread may have little of.
constexpr size_t kStackRowBytes = 16 * 1024;

// Swaps rows from the outside inwards through scratch, which must hold the widest plane's row.
void flipPlanes(const SEkImagePlanes& layout, int32_t format, uint32_t width, uint32_t height,
                uint8_t* scratch)
{
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        const SEkPlaneGeometry* geometry = EkcPlaneGeometry(format, plane);
        const size_t lineBytes = geometry->lineBytes(width);
        const uint32_t rows = geometry->rows(height);
        const int32_t lineSize = layout.lineSizes[plane];
        uint8_t* top = layout.planes[plane];
        // The signed arithmetic keeps the offset correct for negative line sizes, where the last
        // row lies below the first in memory.
        uint8_t* bottom = top + ptrdiff_t(lineSize) * (ptrdiff_t(rows) - 1);
        // With 5 rows this swaps 0 with 4 and 1 with 3; the middle row stays. Top and bottom are
        // thus never the same row, as memcpy requires.
        for (uint32_t k = 0; k < rows / 2; ++k, top += lineSize, bottom -= lineSize) {
            std::memcpy(scratch, top, lineBytes);
            std::memcpy(top, bottom, lineBytes);
            std::memcpy(bottom, scratch, lineBytes);
        }
    }
}

} // namespace

void EkcGetImagePlanesLayout(SEkImagePlanes* layout, uint8_t* buffer, int32_t format,
                             uint32_t width, uint32_t height, uint32_t alignment)
{
    layOut(layout, buffer, EkcPlaneCountOfPixelFormat(format), format, width, height, alignment);
}

void EkcSetupImagePlanes(SEkImagePlanes* layout, uint8_t* buffer, int32_t format, uint32_t width,
                         uint32_t height, uint32_t alignment)
{
    // layOut checks for null too, but its arguments are evaluated first; checking here keeps a
    // null layout from reaching the plane count lookup, which reports invalid formats.
    if (layout)
        layOut(layout, buffer, EkcPlaneCountOfPixFmt(format), format, width, height, alignment);
}

size_t EkcImageBufferSize(int32_t format, uint32_t width, uint32_t height, uint32_t alignment)
{
    return bufferSize(EkcPlaneCountOfPixelFormat(format), format, width, height, alignment);
}

size_t EkcGetImageBufferSize(int32_t format, uint32_t width, uint32_t height, uint32_t alignment)
{
    return bufferSize(EkcPlaneCountOfPixFmt(format), format, width, height, alignment);
}

// Both images must have this format and size and must not overlap, because the rows are moved with
// memcpy.
void EkcCopyImage(const SEkImagePlanes* source, const SEkImagePlanes* destination, int32_t format,
                  uint32_t width, uint32_t height)
{
    if (!source || !destination)
        return;
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        const SEkPlaneGeometry* geometry = EkcPlaneGeometry(format, plane);
        copyRows(source->planes[plane], source->lineSizes[plane], destination->planes[plane],
                 destination->lineSizes[plane], geometry->lineBytes(width), geometry->rows(height));
    }
}

void EkcCopyPlane(const uint8_t* source, int32_t sourceLineSize, uint8_t* destination,
                  int32_t destinationLineSize, uint32_t width, uint32_t rows, int sampleKind)
{
    // Indexed by EkcSampleKind, so the order must match the enum; the range check below has to
    // come before the lookup.
    static constexpr size_t kSampleBytes[] = {4, 2, 1};
    if (sampleKind < EkcSample4Bytes || sampleKind > EkcSample1Byte)
        return;
    // The width counts samples, not bytes: 4 chroma pairs of NV12 as EkcSample2Bytes are 8 bytes a
    // row.
    copyRows(source, sourceLineSize, destination, destinationLineSize,
             size_t(width) * kSampleBytes[sampleKind], rows);
}

// Points each plane at its last row and negates the line size: 4 rows of line size 64 start 192
// bytes further on and step by -64. Flipping that view again with the same height gives back the
// original layout.
void EkcGetFlippedImagePlanes(const SEkImagePlanes* layout, int32_t format, uint32_t height,
                              SEkImagePlanes* result)
{
    if (!layout || !result)
        return;
    // Working on a copy lets result be the layout itself, as the loop still reads the old line
    // sizes.
    SEkImagePlanes flipped = *layout;
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        const ptrdiff_t lastRow = ptrdiff_t(EkcPlaneHeightOfPixelFormat(format, height, plane)) - 1;
        flipped.planes[plane] += ptrdiff_t(layout->lineSizes[plane]) * lastRow;
        flipped.lineSizes[plane] = -layout->lineSizes[plane];
    }
    *result = flipped;
}

void EkcOffsetImagePlanes(const SEkImagePlanes* layout, int32_t format, uint32_t rows,
                          SEkImagePlanes* result)
{
    if (!layout || !result)
        return;
    SEkImagePlanes offset;
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        // The half rounds down: an offset of 3 moves luma by 3 rows but chroma by 1, which belongs
        // to luma rows 2 and 3. Only even offsets keep the planes of such formats aligned.
        const uint32_t planeRows = EkcPlaneGeometry(format, plane)->halfHeight ? rows / 2 : rows;
        offset.planes[plane] =
            layout->planes[plane] + ptrdiff_t(layout->lineSizes[plane]) * planeRows;
        offset.lineSizes[plane] = layout->lineSizes[plane];
    }
    *result = offset;
}

void EkcFlipImageVerticallyInPlace(const SEkImagePlanes* layout, int32_t format, uint32_t width,
                                   uint32_t height)
{
    if (!layout)
        return;
    // One scratch row serves all planes in turn, so it is sized for the widest.
    size_t widest = 0;
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane)
        widest = std::max<size_t>(widest, EkcPlaneGeometry(format, plane)->lineBytes(width));
    // An RGBA row of 4096 pixels is 16384 bytes and just fits on the stack; one pixel more goes to
    // the heap.
    if (widest <= kStackRowBytes) {
        uint8_t scratch[kStackRowBytes];
        flipPlanes(*layout, format, width, height, scratch);
        return;
    }
    const std::unique_ptr<uint8_t[]> scratch(new uint8_t[widest]);
    flipPlanes(*layout, format, width, height, scratch.get());
}
