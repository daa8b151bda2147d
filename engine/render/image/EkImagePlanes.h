#pragma once

#include <cstddef>
#include <cstdint>

// Where the rows of a host image lie: the first byte of row 0 of each plane
// and the distance from one row to the next (negative for a bottom-up view).
// Entries beyond the format's planes are null with line size 0. The layout
// owns nothing.
struct SEkImagePlanes {
    uint8_t* planes[4] = {};
    int32_t lineSizes[4] = {};
};

// Lays an image out in one buffer: plane after plane, each row padded to a
// multiple of alignment (a power of two; 1 packs rows tightly). The layout is
// zeroed first; a null layout is left alone. The buffer must hold
// EkcImageBufferSize bytes.
void EkcGetImagePlanesLayout(SEkImagePlanes* layout, uint8_t* buffer, int32_t format,
                             uint32_t width, uint32_t height, uint32_t alignment);
// The bytes of that layout; 0 for a format without host planes.
size_t EkcImageBufferSize(int32_t format, uint32_t width, uint32_t height, uint32_t alignment);

// The same two, reporting an invalid format on the debug error log.
void EkcSetupImagePlanes(SEkImagePlanes* layout, uint8_t* buffer, int32_t format, uint32_t width,
                         uint32_t height, uint32_t alignment);
size_t EkcGetImageBufferSize(int32_t format, uint32_t width, uint32_t height, uint32_t alignment);

// Copies the meaningful bytes of every row of every plane; the padding of the
// destination rows is left untouched.
void EkcCopyImage(const SEkImagePlanes* source, const SEkImagePlanes* destination, int32_t format,
                  uint32_t width, uint32_t height);

// Sample kinds of EkcCopyPlane.
enum EkcSampleKind : int { EkcSample4Bytes = 0, EkcSample2Bytes = 1, EkcSample1Byte = 2 };
// Copies rows rows of width samples; an unknown sample kind copies nothing.
void EkcCopyPlane(const uint8_t* source, int32_t sourceLineSize, uint8_t* destination,
                  int32_t destinationLineSize, uint32_t width, uint32_t rows, int sampleKind);

// A bottom-up view of the image; result may be the layout itself.
void EkcGetFlippedImagePlanes(const SEkImagePlanes* layout, int32_t format, uint32_t height,
                              SEkImagePlanes* result);
// A view whose planes start rows image rows lower (chroma planes of half
// height move by rows / 2); result may be the layout itself.
void EkcOffsetImagePlanes(const SEkImagePlanes* layout, int32_t format, uint32_t rows,
                          SEkImagePlanes* result);
// Reverses the row order of every plane in place.
void EkcFlipImageVerticallyInPlace(const SEkImagePlanes* layout, int32_t format, uint32_t width,
                                   uint32_t height);
