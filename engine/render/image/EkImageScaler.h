#pragma once

#include "engine/render/image/EkImageConverter.h"

#include <cstdint>

// Scales an image to another size and format: format steps run at the
// smaller size whenever one end can be scaled directly. matrix and fullRange
// reach every conversion step. False for a pair without a plan (logged), an
// empty size or a failed scratch allocation.
bool EkcScaleImage(SEkImageConverter* state, const SEkImagePlanes* source, int32_t sourceFormat,
                   uint32_t sourceWidth, uint32_t sourceHeight, const SEkImagePlanes* destination,
                   int32_t destinationFormat, uint32_t destinationWidth, uint32_t destinationHeight,
                   int matrix, int fullRange);
// Scales plane by plane a format that is directly scalable (YUV420P, NV12,
// NV21, GRAY8, ARGB, RGBA, BGRA).
bool EkcScaleImageDirect(SEkImageConverter* state, const SEkImagePlanes* source, int32_t format,
                         uint32_t sourceWidth, uint32_t sourceHeight,
                         const SEkImagePlanes* destination, uint32_t destinationWidth,
                         uint32_t destinationHeight);

// One step of a scale plan: convert to format at the current size, or scale
// to the target size in the current format.
enum EkScaleStepKind : int32_t { EkScaleStepScale = 0, EkScaleStepConvert = 1 };
struct SEkScaleStep {
    int32_t kind;
    int32_t format;
};
// The steps from one format to another (at most three); 0 when some
// conversion has no route.
int EkcBuildScalePlan(int32_t sourceFormat, int32_t destinationFormat, bool downscaling,
                      SEkScaleStep steps[3]);
