/*
 * Fits an image of any size, turned by quarter turns, into a network-sized canvas and records
 * where it landed. EkResizeForNetwork works out the placement, has the work area rotate and scale
 * the source into intermediate buffers, then pads these into the canvases. The outputs are views
 * of canvases the work area owns, so the next conversion writes over them and they must not be
 * used after release. ResizeHelper guards the order of calls: init once, then convert.
 */
#include "engine/face/tracker/ResizeHelper.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkTensorConverters.h"
#include "engine/render/image/EkImageConverter.h"

#include <algorithm>

namespace {

// Written to every byte around the image, so in a four-byte canvas the fourth channel of the
// border is 127 too.
constexpr uint8_t kCanvasFill = 127;

} // namespace

class CEkResizeHelperWorkArea {
public:
    CEkResizeHelperWorkArea() { EkcInitImageConverter(&m_converter); }
    ~CEkResizeHelperWorkArea()
    {
        EkcReleaseImageConverter(&m_converter);
    }

    bool allocate(uint32_t networkWidth, uint32_t networkHeight, uint32_t reserved)
    {
        m_networkWidth = networkWidth;
        m_networkHeight = networkHeight;
        m_reserved = reserved;
        // Buffers are sized by the longer side because scaling happens on the unrotated image. For
        // a 320 x 192 network, a source needing a quarter turn may be scaled to 192 x 320 first.
        const int32_t side = int32_t(std::max(networkWidth, networkHeight));
        bool all = true;
        // allocate stands before && so that each buffer is still attempted after an earlier one
        // has failed.
        for (EkcImageWorkBuffer* buffer :
             {&m_canvasColour, &m_canvasGrey, &m_scaledColour, &m_scaledGrey, &m_scratch})
            all = buffer->allocate(side) && all;
        return all;
    }

    // The scaled size is the one before rotation; with a quarter turn, width and height are
    // swapped in the result.
    bool rotateAndScale(const EkcImageView& source, int angle, int32_t scaledWidth,
                        int32_t scaledHeight, bool colour, bool grey)
    {
        return EkScaleAndRotate(&m_converter, source.planes, source.format, source.width,
                                source.height, angle, scaledWidth, scaledHeight, colour, grey,
                                {&m_scratch.buffer(), &m_scaledColour.buffer(),
                                 &m_scaledGrey.buffer()});
    }

    EkcImageView padColour(const EkNetworkPlacement& p, int32_t format)
    {
        return pad(m_canvasColour, m_scaledColour, p, format, 4);
    }
    EkcImageView padGrey(const EkNetworkPlacement& p, int32_t format)
    {
        return pad(m_canvasGrey, m_scaledGrey, p, format, 1);
    }

    uint32_t networkWidth() const { return m_networkWidth; }
    uint32_t networkHeight() const { return m_networkHeight; }

private:
    // Only plane 0 of the canvas is written; YUV chroma keeps what it held.
    EkcImageView pad(EkcImageWorkBuffer& canvas, EkcImageWorkBuffer& scaled,
                     const EkNetworkPlacement& p, int32_t format, int32_t bytesPerPixel)
    {
        // A canvas whose allocation failed at init keeps no layout to write.
        if (!canvas.setLayout(format, p.networkWidth, p.networkHeight))
            return canvas.view();
        // The image size comes from the scaled buffer, so rotateAndScale must have run for this
        // frame. The image fits the canvas because EkResizeForNetwork has turned away negative
        // paddings.
        const EkcImageView image = scaled.view();
        EkCopyRowsPadded(canvas.planes().planes[0], p.networkHeight, canvas.planes().lineSizes[0],
                         image.planes.planes[0], image.width, image.height,
                         image.planes.lineSizes[0], p.leftPadding, p.topPadding, bytesPerPixel,
                         kCanvasFill);
        return canvas.view();
    }

    SEkImageConverter m_converter;
    EkcImageWorkBuffer m_canvasColour;
    EkcImageWorkBuffer m_canvasGrey;
    EkcImageWorkBuffer m_scaledColour;
    EkcImageWorkBuffer m_scaledGrey;
    EkcImageWorkBuffer m_scratch;
    uint32_t m_networkWidth = 0;
    uint32_t m_networkHeight = 0;
    uint32_t m_reserved = 0;
};

// Constructor and destructor are defined here, where the work area is a complete type, as the
// unique_ptr member needs that to delete it.
ResizeHelper::ResizeHelper() = default;
ResizeHelper::~ResizeHelper() = default;

bool ResizeHelper::init(uint32_t networkWidth, uint32_t networkHeight, uint32_t reserved)
{
    if (m_initialised) {
        EkDebugLogError("ResizeHelper had already inited.");
        return false;
    }
    m_workArea = std::make_unique<CEkResizeHelperWorkArea>();
    // Set before the allocation, so an init that fails for lack of memory still counts as the one
    // allowed.
    m_initialised = true;
    return m_workArea->allocate(networkWidth, networkHeight, reserved);
}

bool ResizeHelper::convert(const EkcImageView& source, int32_t rotation, int32_t outputMode,
                           const EkNetworkCanvas& canvas, EkcImageView outputs[2],
                           EkNetworkPlacement* placement)
{
    // The work area is tested as well because release drops it while m_initialised stays set.
    if (!m_initialised || !m_workArea) {
        EkDebugLogError("ResizeHelper had not inited.");
        return false;
    }
    return EkResizeForNetwork(m_workArea.get(), source, rotation, outputMode, canvas, outputs,
                              placement);
}

void ResizeHelper::release()
{
    m_workArea.reset();
}

// True means the request was handled, not that there is an image: check placement->valid as well.
// When the pixel conversion fails the result is false while valid is still 1, so look at the
// return value first.
bool EkResizeForNetwork(CEkResizeHelperWorkArea* workArea, const EkcImageView& source,
                        int32_t rotation, int32_t outputMode, const EkNetworkCanvas& canvas,
                        EkcImageView outputs[2], EkNetworkPlacement* placement)
{
    EkNetworkPlacement& p = *placement;
    p.valid = 1;
    const int32_t networkWidth = int32_t(workArea->networkWidth());
    const int32_t networkHeight = int32_t(workArea->networkHeight());
    // A canvas of size 0 would make the scale 0 and divide by it below.
    if (int64_t(canvas.width) * networkHeight != int64_t(canvas.height) * networkWidth ||
        canvas.width <= 0 || canvas.height <= 0) {
        // The aspect ratios were compared by 64-bit cross products, free of rounding: a 1920 x
        // 1080 canvas matches a 640 x 360 network because both products are 691200.
        p.valid = 0;
        return true;
    }
    const int angle = EkRotationAngleOfCode(rotation);
    const bool quarter = angle == 90 || angle == 270;
    p.sourceWidth = source.width;
    p.sourceHeight = source.height;
    p.rotation = rotation;
    p.rotatedWidth = quarter ? source.height : source.width;
    p.rotatedHeight = quarter ? source.width : source.height;
    p.networkWidth = networkWidth;
    p.networkHeight = networkHeight;

    // k is the number of source pixels per network pixel. A 1920 x 1080 canvas on a 640 x 360
    // network gives k = 3; a 1440 x 1080 image at left 240 then becomes 480 x 360 at left 80, with
    // 80 remaining on the right.
    const float k = float(canvas.width) / float(networkWidth);
    const int32_t scaledWidth = int32_t(float(p.rotatedWidth) / k);
    const int32_t scaledHeight = int32_t(float(p.rotatedHeight) / k);
    const int32_t left = int32_t(float(canvas.left) / k);
    const int32_t top = int32_t(float(canvas.top) / k);
    // Right and bottom take the remainder, so padding and image add up to the network size exactly
    // despite the truncations above.
    const int32_t right = networkWidth - left - scaledWidth;
    const int32_t bottom = networkHeight - top - scaledHeight;
    // On this exit the source and network sizes are already written, but the scaled sizes and
    // paddings are not.
    if (left < 0 || top < 0 || right < 0 || bottom < 0) {
        p.valid = 0;
        return true;
    }
    p.scaledWidth = scaledWidth;
    p.scaledHeight = scaledHeight;
    // The scaler is given sizes in the source's own orientation, so a quarter turn swaps them
    // back.
    p.unrotatedScaledWidth = quarter ? scaledHeight : scaledWidth;
    p.unrotatedScaledHeight = quarter ? scaledWidth : scaledHeight;
    p.leftPadding = left;
    p.topPadding = top;
    p.rightPadding = right;
    p.bottomPadding = bottom;

    // A mode outside the three known ones selects neither canvas and leaves both outputs as they
    // were.
    const bool colour = outputMode == EkNetworkColour || outputMode == EkNetworkBoth;
    const bool grey = outputMode == EkNetworkGrey || outputMode == EkNetworkBoth;
    if (!workArea->rotateAndScale(source, angle, p.unrotatedScaledWidth, p.unrotatedScaledHeight,
                                  colour, grey)) {
        EkDebugLogError("convert image buffer failed.");
        return false;
    }
    // A four-byte source keeps its format in the colour canvas, while any other source keeps its
    // own in the grey one. The colour canvas is written with four bytes per pixel in both cases.
    const bool fourByte = EkIsFourBytePixelFormat(source.format);
    if (colour)
        outputs[0] = workArea->padColour(p, fourByte ? source.format : 10);
    if (grey)
        outputs[1] = workArea->padGrey(p, fourByte ? 4 : source.format);
    return true;
}
