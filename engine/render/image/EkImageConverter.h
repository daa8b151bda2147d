#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// Scratch images of conversions and scale plans, owned by one caller and
// used by one thread at a time. Buffers are 64-byte aligned, grow in 32 KiB
// steps and live until the state is released, so a stream of equal-sized
// images allocates once.
struct SEkImageConverter {
    uint8_t* conversionScratch[2];
    uint32_t conversionScratchSize[2];
    uint8_t* scalingScratch[2];
    uint32_t scalingScratchSize[2];
    // Row buffers of the plane scaler that are too large for a thread's stack.
    uint8_t* rowScratch;
    uint32_t rowScratchSize;
};

void EkcInitImageConverter(SEkImageConverter* state);
// Frees every scratch buffer and zeroes the state.
void EkcReleaseImageConverter(SEkImageConverter* state);
// Frees only the conversion buffers.
void EkcReleaseScratchBuffers(SEkImageConverter* state);

// Converts an image into another format of the same size, through up to two
// intermediate images. matrix: 0 = BT.709, 1 = BT.601, 2 = BT.2020; fullRange
// 1 = full-range YUV. False (and the destination untouched) for a pair
// without a route, a zero size or a failed scratch allocation.
bool EkcConvertImage(SEkImageConverter* state, const SEkImagePlanes* source, int32_t sourceFormat,
                     uint32_t width, uint32_t height, const SEkImagePlanes* destination,
                     int32_t destinationFormat, int matrix, int fullRange);
// One direct step of the route table.
bool EkcConvertImageDirect(SEkImageConverter* state, const SEkImagePlanes* source,
                           int32_t sourceFormat, uint32_t width, uint32_t height,
                           const SEkImagePlanes* destination, int32_t destinationFormat, int matrix,
                           int fullRange);
// Whether the pair can be converted.
bool EkcFindConversionRoute(int32_t sourceFormat, int32_t destinationFormat);

// Ten-bit sources, called directly: YUV420P10 and YUV422P10 to YUV420P.
void EkcYuv420P10ToYuv420P(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                           uint32_t width, uint32_t height);
void EkcYuv422P10ToYuv420P(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                           uint32_t width, uint32_t height);
// Packed YUYV422 to YUV420P; each row pair takes its chroma from its first row.
void EkcYuyvToYuv420P(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                      uint32_t width, uint32_t height);

// Multiplies every byte of a four-byte-per-pixel image by its pixel's mask
// value (255 = 1); destination may be the source.
void EkcMultiplyByAlphaPlane(const SEkImagePlanes* source, const SEkImagePlanes* destination,
                             const uint8_t* mask, int32_t maskLineSize, uint32_t width,
                             uint32_t height);
