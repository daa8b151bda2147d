#pragma once

#include "engine/face/tracker/EkFaceImageBuffer.h"
#include "engine/render/image/EkImageConverter.h"

#include <cstdint>

// Where the last processed image went on its way into the network: source
// size, the size it was scaled to before rotation, the letterbox margins
// (mode 0 only) and the rotation in degrees.
struct SEkSegmentPlacement {
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t scaledWidth = 0;
    int32_t scaledHeight = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t rotation = 0;
};

// The image memory of a segmentation handle: network-size buffers made at
// creation, source-size buffers made on first need and grown for larger
// sources, reused for every frame.
class CEkXSSegmentWorkArea {
public:
    CEkXSSegmentWorkArea();
    ~CEkXSSegmentWorkArea();
    CEkXSSegmentWorkArea(const CEkXSSegmentWorkArea&) = delete;
    CEkXSSegmentWorkArea& operator=(const CEkXSSegmentWorkArea&) = delete;

    // False when a buffer cannot be allocated; the sizes then stay 0.
    bool allocate(int32_t networkWidth, int32_t networkHeight);

    // The network image (format 9, 10 or 11, network size) of a source:
    // letterboxed into a grey canvas (mode 0) or stretched. False when a
    // scaling, rotation or conversion fails.
    bool prepareLetterboxed(const EkcImageView& source, int angle, EkcImageView* network);
    bool prepareStretched(const EkcImageView& source, int angle, EkcImageView* network);

    // The network-size 8-bit mask, to be filled by the caller.
    EkcImageView networkMask();
    // Turns the valid part of the network mask back to the source's
    // orientation, then scales it to the source size when asked. False when
    // a rotation, scaling or allocation fails.
    bool finishMask(bool resizeToSource, EkcImageView* mask);

    const SEkSegmentPlacement& placement() const { return m_placement; }
    int32_t letterboxSide() const { return m_letterboxSide; }
    int32_t capacitySide() const { return m_capacitySide; }

private:
    bool convert(const EkcImageView& source, int angle, int32_t width, int32_t height);

    SEkImageConverter m_converter;
    EkcImageWorkBuffer m_canvas;
    EkcImageWorkBuffer m_converted;
    EkcImageWorkBuffer m_intermediate;
    EkcImageWorkBuffer m_unrotated;
    EkcImageWorkBuffer m_networkMask;
    EkcImageWorkBuffer m_sourceMask;
    int32_t m_networkWidth = 0;
    int32_t m_networkHeight = 0;
    int32_t m_letterboxSide = 0;
    int32_t m_capacitySide = 0;
    // Side of the source-size buffers; 0 until first needed.
    int32_t m_sourceSide = 0;
    SEkSegmentPlacement m_placement;
};
