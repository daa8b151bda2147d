/*
 * Brings a source image to the network's input size and carries the resulting mask back to the
 * source's geometry. A prepare call scales and rotates the image and records what it did in
 * m_placement. The caller then fills the mask from networkMask(), and finishMask() reads the
 * placement to undo each step in reverse. The calls therefore belong together per image, in that
 * order, after allocate() has succeeded. The views handed out point into buffers that the next
 * image overwrites.
 */
#include "engine/face/segmenter/EkXSSegmentWorkArea.h"

#include "engine/face/tracker/EkFaceImageScaling.h"
#include "engine/face/tracker/EkTensorConverters.h"
#include "engine/render/image/EkImageOrientation.h"
#include "engine/render/image/EkImageScaler.h"

#include <algorithm>

namespace {

constexpr uint8_t kCanvasFill = 127;
constexpr int32_t kGreyFormat = 6;

// A quarter turn swaps width and height, so sizes before and after rotation must be kept apart.
bool isQuarterTurn(int angle)
{
    return angle == 90 || angle == 270;
}

} // namespace

CEkXSSegmentWorkArea::CEkXSSegmentWorkArea()
{
    // The converter is shared by convert() and the final scaling in finishMask(), so it lives as
    // long as the object.
    EkcInitImageConverter(&m_converter);
}

CEkXSSegmentWorkArea::~CEkXSSegmentWorkArea()
{
    EkcReleaseImageConverter(&m_converter);
}

bool CEkXSSegmentWorkArea::allocate(int32_t networkWidth, int32_t networkHeight)
{
    // The buffers are squares of the longer side, so that an image still fits before or after a
    // quarter turn: a 256x144 network needs 144x256 as well.
    const int32_t side = std::max(networkWidth, networkHeight);
    bool all = side > 0;
    for (EkcImageWorkBuffer* buffer :
         {&m_canvas, &m_converted, &m_intermediate, &m_unrotated, &m_networkMask})
        all = all && buffer->allocate(side);
    if (!all)
        return false;
    // The sizes are set only once all five buffers exist.
    m_networkWidth = networkWidth;
    m_networkHeight = networkHeight;
    m_letterboxSide = networkWidth;
    m_capacitySide = side;
    return true;
}

bool CEkXSSegmentWorkArea::convert(const EkcImageView& source, int angle, int32_t width,
                                   int32_t height)
{
    // Four-byte sources are scaled and rotated as they are; any other format
    // passes through the canvas (free until the canvas is drawn) on its way
    // to format 10.
    return EkScaleAndRotate(&m_converter, source.planes, source.format, source.width,
                            source.height, angle, width, height, true, false,
                            {&m_intermediate.buffer(), &m_converted.buffer(), &m_canvas.buffer()});
}

bool CEkXSSegmentWorkArea::prepareLetterboxed(const EkcImageView& source, int angle,
                                              EkcImageView* network)
{
    const int32_t side = m_letterboxSide;
    const int32_t width = source.width;
    const int32_t height = source.height;
    SEkSegmentPlacement p;
    // The longer side fills the letterbox and the other keeps the proportion: 1280x720 into side
    // 256 gives 256x144. These are sizes before rotation.
    if (height >= width) {
        p.scaledWidth = int32_t(float(side) / float(height) * float(width));
        p.scaledHeight = side;
    } else {
        p.scaledWidth = side;
        p.scaledHeight = int32_t(float(side) / float(width) * float(height));
    }
    // Very long, thin images truncate to nothing: 10000x10 into side 256 gives a height of 0.
    if (p.scaledWidth < 1 || p.scaledHeight < 1)
        return false;
    const int32_t pad = side - std::min(p.scaledWidth, p.scaledHeight);
    // The margins lie across the shorter side of the upright image.
    if ((height >= width) != isQuarterTurn(angle)) {
        p.left = int32_t(float(pad) * 0.5f);
        // An odd pad puts its extra pixel here: 113 splits into 56 and 57.
        p.right = pad - p.left;
    } else {
        p.top = int32_t(float(pad) * 0.5f);
        p.bottom = pad - p.top;
    }
    if (!convert(source, angle, p.scaledWidth, p.scaledHeight))
        return false;
    p.sourceWidth = width;
    p.sourceHeight = height;
    p.rotation = angle;
    m_placement = p;

    const EkcImageView image = m_converted.view();
    // This must follow convert(), which may have used the canvas as scratch memory.
    if (!m_canvas.setLayout(image.format, m_networkWidth, m_networkHeight))
        return false;
    EkCopyRowsPadded(m_canvas.planes().planes[0], m_networkHeight, m_canvas.planes().lineSizes[0],
                     image.planes.planes[0], image.width, image.height, image.planes.lineSizes[0],
                     p.left, p.top, 4, kCanvasFill);
    *network = m_canvas.view();
    return true;
}

bool CEkXSSegmentWorkArea::prepareStretched(const EkcImageView& source, int angle,
                                            EkcImageView* network)
{
    // The size before rotation that gives exactly the network size upright.
    const bool quarter = isQuarterTurn(angle);
    const int32_t width = quarter ? m_networkHeight : m_networkWidth;
    const int32_t height = quarter ? m_networkWidth : m_networkHeight;
    if (!convert(source, angle, width, height))
        return false;
    // The margins stay 0, so finishMask() takes the whole network mask.
    SEkSegmentPlacement p;
    p.sourceWidth = source.width;
    p.sourceHeight = source.height;
    p.scaledWidth = width;
    p.scaledHeight = height;
    p.rotation = angle;
    m_placement = p;
    *network = m_converted.view();
    return true;
}

EkcImageView CEkXSSegmentWorkArea::networkMask()
{
    m_networkMask.setLayout(kGreyFormat, m_networkWidth, m_networkHeight);
    return m_networkMask.view();
}

bool CEkXSSegmentWorkArea::finishMask(bool resizeToSource, EkcImageView* mask)
{
    const SEkSegmentPlacement& p = m_placement;
    const int angle = p.rotation;
    const bool quarter = isQuarterTurn(angle);
    // The image's part of the network mask, upright, and its size there.
    const int32_t uprightWidth = quarter ? p.scaledHeight : p.scaledWidth;
    const int32_t uprightHeight = quarter ? p.scaledWidth : p.scaledHeight;
    const EkcImageView network = m_networkMask.view();
    SEkImagePlanes valid = network.planes;
    // Only the start pointer moves; the line size remains that of the full network row, so the
    // margins are stepped over.
    valid.planes[0] += int64_t(p.top) * network.planes.lineSizes[0] + p.left;

    // The mask regains the size before rotation. For 1280x720 at 90 degrees, the upright 144x256
    // part is turned by 270 degrees into 256x144.
    if (!m_unrotated.setLayout(kGreyFormat, p.scaledWidth, p.scaledHeight))
        return false;
    if (angle == 0) {
        EkcCopyPlane(valid.planes[0], valid.lineSizes[0], m_unrotated.planes().planes[0],
                     m_unrotated.planes().lineSizes[0], uint32_t(p.scaledWidth),
                     uint32_t(p.scaledHeight), EkcSample1Byte);
    } else if (!EkcRotateImage(&valid, kGreyFormat, uint32_t(uprightWidth),
                               uint32_t(uprightHeight), &m_unrotated.planes(), false, false,
                               360 - angle)) {
        return false;
    }
    if (!resizeToSource) {
        *mask = m_unrotated.view();
        return true;
    }

    const int32_t sourceSide = std::max(p.sourceWidth, p.sourceHeight);
    // The buffer only grows; smaller sources reuse it with a smaller layout.
    if (sourceSide > m_sourceSide) {
        if (!m_sourceMask.allocate(sourceSide)) {
            // Zero makes the next call allocate again instead of using a buffer that failed to
            // grow.
            m_sourceSide = 0;
            return false;
        }
        m_sourceSide = sourceSide;
        m_capacitySide = std::max(m_capacitySide, sourceSide);
    }
    if (!m_sourceMask.setLayout(kGreyFormat, p.sourceWidth, p.sourceHeight))
        return false;
    const EkcImageView turned = m_unrotated.view();
    if (!EkcScaleImage(&m_converter, &turned.planes, kGreyFormat, uint32_t(turned.width),
                       uint32_t(turned.height), &m_sourceMask.planes(), kGreyFormat,
                       uint32_t(p.sourceWidth), uint32_t(p.sourceHeight), 1, 1))
        return false;
    *mask = m_sourceMask.view();
    return true;
}
