#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstddef>
#include <cstdint>

// Row y of a plane of a host image.
inline uint8_t* EkcImageRow(const SEkImagePlanes* layout, int plane, uint32_t y)
{
    return layout->planes[plane] + ptrdiff_t(y) * layout->lineSizes[plane];
}

// One chroma row of a 4:2:0 image (YUV420P, NV12 or NV21): where its U and V
// samples start and the bytes from one sample to the next.
struct SEkChromaRow {
    uint8_t* u;
    uint8_t* v;
    int step;
};
SEkChromaRow EkcChromaRow(const SEkImagePlanes* layout, int32_t format, uint32_t chromaRow);
