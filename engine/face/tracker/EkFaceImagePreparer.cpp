/*
 * Scales pictures or crops to fit a fixed target size and pads them to exactly that size.
 * CEkFaceImagePreparer puts the scaled content in the top-left corner, so a position in the result
 * times the returned factor gives a position in the upright source. CEkFaceShrinkPadPreparer
 * instead shrinks a full-size image and centres it on a canvas of the original size. Both need
 * init before use, and both reuse their buffers, so each run overwrites the results of the one
 * before. Only plane 0 of a canvas is written.
 */
#include "engine/face/tracker/EkFaceImagePreparer.h"

#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkTensorConverters.h"
#include "engine/render/image/EkImageScaler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kLetterboxFill = 127;

// Copies plane 0 of image into the top-left corner of canvas, the rest fill.
void padTopLeft(const CEkFaceImageBuffer& image, const CEkFaceImageBuffer& canvas,
                int32_t bytesPerPixel, uint8_t fill)
{
    EkCopyRowsPadded(canvas.planes().planes[0], canvas.height(), canvas.planes().lineSizes[0],
                     image.planes().planes[0], image.width(), image.height(),
                     image.planes().lineSizes[0], 0, 0, bytesPerPixel, fill);
}

bool scaleInto(SEkImageConverter* converter, const SEkImagePlanes& source, int32_t format,
               int32_t width, int32_t height, CEkFaceImageBuffer* target, int32_t targetWidth,
               int32_t targetHeight)
{
    // The layout must come first, because the scaler is handed the target's planes and writes
    // where they point.
    target->setImage(format, targetWidth, targetHeight);
    return EkcScaleImage(converter, &source, format, uint32_t(width), uint32_t(height),
                         &target->planes(), format, uint32_t(targetWidth), uint32_t(targetHeight),
                         kFaceImageColorMatrix, kFaceImageFullRange);
}

} // namespace

CEkFaceImagePreparer::CEkFaceImagePreparer()
{
    // The converter lives as long as the preparer and is passed to every scaling call; the
    // destructor releases it.
    EkcInitImageConverter(&m_converter);
}

CEkFaceImagePreparer::~CEkFaceImagePreparer()
{
    EkcReleaseImageConverter(&m_converter);
}

bool CEkFaceImagePreparer::init(int32_t targetWidth, int32_t targetHeight)
{
    m_targetWidth = targetWidth;
    m_targetHeight = targetHeight;
    // The intermediate image is square because a quarter turn swaps the sides: whichever way round
    // the scaled picture lies, it fits the longer target side.
    const int32_t side = std::max(targetWidth, targetHeight);
    bool all = m_colourCanvas.allocate(targetWidth, targetHeight, {4, 5, 0, 10});
    // The call stands before && so that every buffer is allocated even after one has failed.
    all = m_colourImage.allocate(targetWidth, targetHeight, {4, 5, 0, 10}) && all;
    all = m_intermediate.allocate(side, side, {4, 5, 0, 10}) && all;
    all = m_greyCanvas.allocate(targetWidth, targetHeight, {4, 5, 0, 10}) && all;
    all = m_greyImage.allocate(targetWidth, targetHeight, {4, 5, 0, 10}) && all;
    return all;
}

bool CEkFaceImagePreparer::letterbox(const SEkImagePlanes& picture, int32_t width, int32_t height,
                                     int32_t format, int32_t rotation, float factor, bool colour,
                                     bool grey, bool recordContent)
{
    // These sizes are those before rotation. Truncation rounds down, so the scaled picture does
    // not outgrow the target it was fitted to.
    const int32_t scaledWidth = int32_t(float(width) / factor);
    const int32_t scaledHeight = int32_t(float(height) / factor);
    const bool fourByte = EkIsFourBytePixelFormat(format);
    // The kind that matches the source is requested even if the caller did not ask for it: colour
    // for four-byte formats, grey for the others. The other kind is made only on request.
    if (!EkScaleAndRotate(&m_converter, picture, format, width, height, rotation, scaledWidth,
                          scaledHeight, fourByte || colour, !fourByte || grey,
                          {&m_intermediate, &m_colourImage, &m_greyImage}))
        return false;
    if (colour) {
        // A four-byte source keeps its own format on the colour canvas, while other sources use
        // format 10 there. The grey canvas below mirrors this, with 4 for four-byte sources and
        // the source's own format otherwise.
        m_colourCanvas.setImage(fourByte ? format : 10, m_targetWidth, m_targetHeight);
        padTopLeft(m_colourImage, m_colourCanvas, 4, kLetterboxFill);
    }
    if (grey) {
        m_greyCanvas.setImage(fourByte ? 4 : format, m_targetWidth, m_targetHeight);
        padTopLeft(m_greyImage, m_greyCanvas, 1, kLetterboxFill);
    }
    // The content size excludes the padding. Crops pass false, so the size from the last whole
    // picture survives them.
    if (recordContent && (colour || grey)) {
        const CEkFaceImageBuffer& image = colour ? m_colourImage : m_greyImage;
        m_contentWidth = image.width();
        m_contentHeight = image.height();
    }
    return true;
}

bool CEkFaceImagePreparer::prepareImage(const SEkImagePlanes& picture, int32_t width,
                                        int32_t height, int32_t format, int32_t rotation,
                                        bool colour, bool grey, float* factor)
{
    // The factor is taken on the upright shape, so the sides swap on a quarter turn. A 1920x1080
    // picture at rotation 90 for a 320x240 target compares 1080/320 = 3.375 with 1920/240 = 8 and
    // uses 8; it is scaled to 240x135 and turned to 135x240.
    const bool quarter = rotation == 90 || rotation == 270;
    const int32_t uprightWidth = quarter ? height : width;
    const int32_t uprightHeight = quarter ? width : height;
    *factor = std::max(float(uprightWidth) / float(m_targetWidth),
                       float(uprightHeight) / float(m_targetHeight));
    return letterbox(picture, width, height, format, rotation, *factor, colour, grey, true);
}

bool CEkFaceImagePreparer::prepareCrop(const SEkImagePlanes& picture, const SEkFaceIntBox& crop,
                                       int32_t format, int32_t rotation, bool colour, bool grey,
                                       SEkFaceIntBox* alignedBox, float* factor)
{
    *alignedBox = EkIsFourBytePixelFormat(format) ? crop : EkFaceAlignBoxDown(crop);
    // The cut uses the aligned box, which is also what the caller gets back, because alignment may
    // have moved its edges away from the requested crop.
    const SEkImagePlanes cut = EkFaceCropPlanes(picture, *alignedBox, format);
    // Crop edges are inclusive, so a box from 10 to 19 is 10 pixels wide.
    const int32_t cropWidth = alignedBox->right - alignedBox->left + 1;
    const int32_t cropHeight = alignedBox->bottom - alignedBox->top + 1;
    const bool quarter = rotation == 90 || rotation == 270;
    *factor = quarter ? std::max(float(cropHeight) / float(m_targetWidth),
                                 float(cropWidth) / float(m_targetHeight))
                      : std::max(float(cropWidth) / float(m_targetWidth),
                                 float(cropHeight) / float(m_targetHeight));
    return letterbox(cut, cropWidth, cropHeight, format, rotation, *factor, colour, grey, false);
}

bool CEkFaceImagePreparer::prepareCropFit(const SEkImagePlanes& picture, const SEkFaceIntBox& crop,
                                          int32_t format, float* factor)
{
    // Unlike prepareCrop, this path neither aligns nor rotates, and it keeps the source format, so
    // one image and one canvas are enough.
    const int32_t cropWidth = crop.right - crop.left + 1;
    const int32_t cropHeight = crop.bottom - crop.top + 1;
    *factor = std::max(float(cropWidth) / float(m_targetWidth),
                       float(cropHeight) / float(m_targetHeight));
    const SEkImagePlanes cut = EkFaceCropPlanes(picture, crop, format);
    const int32_t scaledWidth = int32_t(float(cropWidth) / *factor);
    const int32_t scaledHeight = int32_t(float(cropHeight) / *factor);
    const bool fourByte = EkIsFourBytePixelFormat(format);
    CEkFaceImageBuffer& image = fourByte ? m_colourImage : m_greyImage;
    CEkFaceImageBuffer& canvas = fourByte ? m_colourCanvas : m_greyCanvas;
    if (!scaleInto(&m_converter, cut, format, cropWidth, cropHeight, &image, scaledWidth,
                   scaledHeight))
        return false;
    canvas.setImage(format, m_targetWidth, m_targetHeight);
    padTopLeft(image, canvas, fourByte ? 4 : 1, kLetterboxFill);
    return true;
}

CEkFaceShrinkPadPreparer::CEkFaceShrinkPadPreparer()
{
    EkcInitImageConverter(&m_converter);
}

CEkFaceShrinkPadPreparer::~CEkFaceShrinkPadPreparer()
{
    EkcReleaseImageConverter(&m_converter);
}

bool CEkFaceShrinkPadPreparer::init(int32_t width, int32_t height, float ratio)
{
    // Ratios outside the open range 0.5 to 0.8, the limits themselves and NaN all fall back to
    // 0.6.
    m_ratio = ratio > 0.5f && ratio < 0.8f ? ratio : 0.6f;
    m_width = width;
    m_height = height;
    m_shrunkenWidth = int32_t(std::round(float(width) * m_ratio));
    m_shrunkenHeight = int32_t(std::round(float(height) * m_ratio));
    // Integer halving leaves an odd remainder on the right and bottom: width 113 at ratio 0.6
    // shrinks to 68, with 22 columns on the left and 23 on the right.
    m_horizontalPadding = (width - m_shrunkenWidth) / 2;
    m_verticalPadding = (height - m_shrunkenHeight) / 2;
    // Separate variables make both allocations run before the results are combined.
    const bool canvas = m_canvas.allocate(width, height, {4, 5, 0, 10});
    const bool shrunken = m_shrunken.allocate(m_shrunkenWidth, m_shrunkenHeight, {4, 5, 0, 10});
    return canvas && shrunken;
}

const SEkImagePlanes* CEkFaceShrinkPadPreparer::run(const SEkImagePlanes& source, int32_t format)
{
    m_canvas.setImage(format, m_width, m_height);
    // The source is read at the size given to init, so it must have those dimensions.
    if (!scaleInto(&m_converter, source, format, m_width, m_height, &m_shrunken, m_shrunkenWidth,
                   m_shrunkenHeight))
        return nullptr;
    const int32_t bytesPerPixel = EkIsFourBytePixelFormat(format) ? 4 : 1;
    // The border is filled with 0 here, not with the letterbox value.
    EkCopyRowsPadded(m_canvas.planes().planes[0], m_height, m_canvas.planes().lineSizes[0],
                     m_shrunken.planes().planes[0], m_shrunkenWidth, m_shrunkenHeight,
                     m_shrunken.planes().lineSizes[0], m_horizontalPadding, m_verticalPadding,
                     bytesPerPixel, 0);
    // The planes belong to this object: they stay usable while it lives, and the next run changes
    // their content.
    return &m_canvas.planes();
}
