#pragma once

#include "engine/face/tracker/EkFaceImageBuffer.h"

#include <cstdint>

struct SEkImageConverter;

// The colour matrix and range with which the face code scales and converts
// images: BT.601 limited range, as video frames of unknown colour come.
constexpr int kFaceImageColorMatrix = 1;
constexpr int kFaceImageFullRange = 0;

// The buffers one scale-and-rotate step writes: a rotation intermediate, the
// colour image and the grey image.
struct SEkScaleRotateBuffers {
    CEkFaceImageBuffer* intermediate = nullptr;
    CEkFaceImageBuffer* colour = nullptr;
    CEkFaceImageBuffer* grey = nullptr;
};

// Whether a pixel format id is one of the four-byte RGB formats (9, 10, 11);
// the face code treats every other accepted format as YUV with a luma plane 0.
inline bool EkIsFourBytePixelFormat(int32_t format)
{
    return format >= 9 && format <= 11;
}

// The detector input's pixel format for a frame's format: four-byte formats
// are kept and YUV becomes RGBA; in grey mode four-byte formats become the
// two-plane YUV whose luma the networks read, and YUV is kept.
inline int32_t EkFaceWorkingFormat(int32_t format, bool greyMode)
{
    if (greyMode)
        return EkIsFourBytePixelFormat(format) ? 4 : format;
    return EkIsFourBytePixelFormat(format) ? format : 10;
}

// Rotates a clockwise angle code (1, 2, 3) into degrees; anything else is 0.
inline int EkRotationAngleOfCode(int32_t code)
{
    return code >= 1 && code <= 3 ? code * 90 : 0;
}

// Scales a picture to (scaledWidth, scaledHeight) in its own orientation and
// rotates it clockwise by angle. Four-byte pictures end in the colour buffer
// (and, with grey, their luma in the grey buffer as format 4); YUV pictures
// end in the grey buffer in their own format (and, with colour, as format 10
// in the colour buffer). The result is upright: width and height swap for 90
// and 270. Nothing wanted succeeds at once; a failed step fails the whole.
bool EkScaleAndRotate(SEkImageConverter* converter, const SEkImagePlanes& source, int32_t format,
                      int32_t width, int32_t height, int angle, int32_t scaledWidth,
                      int32_t scaledHeight, bool colour, bool grey,
                      const SEkScaleRotateBuffers& buffers);
