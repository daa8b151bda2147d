/*
 * Reads and writes the two YUV colour attributes of a frame, its matrix and its range flag. The
 * paired getter and setter both normalise the matrix, and the copy runs through them, so a copied
 * matrix is one of the three known values.
 */
#include "engine/render/frames/EkVideoFrameColorInfo.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

// A matrix of 7 becomes BT.709 here, whereas EkcRgbToYuvCoefficients would treat a raw 7 as
// BT.601.
int32_t normalisedMatrix(int32_t matrix)
{
    return matrix == EkYuvColorMatrixBt601 || matrix == EkYuvColorMatrixBt2020
               ? matrix
               : EkYuvColorMatrixBt709;
}

} // namespace

void EkGetVideoFrameYuvColorInfo(IEkVideoFrame* frame, int32_t* matrix, bool* fullRange)
{
    // With a null frame both outputs keep the caller's values.
    if (!frame)
        return;
    if (matrix)
        *matrix = normalisedMatrix(frame->GetAttribute(EkFrameAttrYuvColorMatrix).toInt());
    if (fullRange)
        *fullRange = frame->GetAttribute(EkFrameAttrFullRangeYuv).toBool();
}

void EkSetVideoFrameYuvColorInfo(IEkVideoFrame* frame, int32_t matrix, int32_t range)
{
    if (!frame)
        return;
    frame->SetAttribute(EkFrameAttrYuvColorMatrix, CEkVariant(int(normalisedMatrix(matrix))));
    // Only 1 counts as full range; 0, 2 or -1 store false.
    frame->SetAttribute(EkFrameAttrFullRangeYuv, CEkVariant(range == 1));
}

void EkSetFrameYuvColorMatrix(IEkVideoFrame* frame, int32_t matrix)
{
    if (frame)
        frame->SetAttribute(EkFrameAttrYuvColorMatrix, CEkVariant(int(matrix)));
}

void EkCopyVideoFrameYuvColorInfo(IEkVideoFrame* source, IEkVideoFrame* destination)
{
    if (!source || !destination || !EkcIsYuvPixelFormat(source->GetPixelFormat()) ||
        !EkcIsYuvPixelFormat(destination->GetPixelFormat()))
        return;
    int32_t matrix = EkYuvColorMatrixBt709;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(source, &matrix, &fullRange);
    EkSetVideoFrameYuvColorInfo(destination, matrix, fullRange ? 1 : 0);
}
