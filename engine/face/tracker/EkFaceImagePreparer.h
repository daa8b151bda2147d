#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkFaceImageBuffer.h"
#include "engine/render/image/EkImageConverter.h"

#include <cstdint>

// Letterboxes whole pictures and face crops into a fixed target size for the
// detector and landmark networks: rotated upright, scaled to fit, placed at
// the top-left corner and padded with grey 127. Buffers are allocated by init
// for the largest format; each preparation only re-lays them out.
class CEkFaceImagePreparer {
public:
    CEkFaceImagePreparer();
    ~CEkFaceImagePreparer();
    CEkFaceImagePreparer(const CEkFaceImagePreparer&) = delete;
    CEkFaceImagePreparer& operator=(const CEkFaceImagePreparer&) = delete;

    bool init(int32_t targetWidth, int32_t targetHeight);

    // The whole picture, rotated clockwise by rotation degrees; factor is the
    // picture's upright size over the target's (the larger ratio).
    bool prepareImage(const SEkImagePlanes& picture, int32_t width, int32_t height, int32_t format,
                      int32_t rotation, bool colour, bool grey, float* factor);
    // A crop of the picture (aligned to even corners for YUV formats),
    // rotated and letterboxed.
    bool prepareCrop(const SEkImagePlanes& picture, const SEkFaceIntBox& crop, int32_t format,
                     int32_t rotation, bool colour, bool grey, SEkFaceIntBox* alignedBox,
                     float* factor);
    // A crop without rotation, in the picture's own format only: the colour
    // canvas for four-byte formats, the grey canvas for YUV.
    bool prepareCropFit(const SEkImagePlanes& picture, const SEkFaceIntBox& crop, int32_t format,
                        float* factor);

    const CEkFaceImageBuffer& colourCanvas() const { return m_colourCanvas; }
    const CEkFaceImageBuffer& greyCanvas() const { return m_greyCanvas; }
    int32_t contentWidth() const { return m_contentWidth; }
    int32_t contentHeight() const { return m_contentHeight; }

private:
    // Scales and rotates the cut picture and pads it into the canvases; the
    // upright scaled size goes to contentSize when given.
    bool letterbox(const SEkImagePlanes& picture, int32_t width, int32_t height, int32_t format,
                   int32_t rotation, float factor, bool colour, bool grey, bool recordContent);

    CEkFaceImageBuffer m_colourCanvas;
    CEkFaceImageBuffer m_colourImage;
    CEkFaceImageBuffer m_greyCanvas;
    CEkFaceImageBuffer m_greyImage;
    CEkFaceImageBuffer m_intermediate;
    SEkImageConverter m_converter;
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
    int32_t m_contentWidth = 0;
    int32_t m_contentHeight = 0;
};

// Shrinks a canvas-sized image by a ratio and centres it on a zero canvas of
// the same size, so faces near the picture's edges are seen whole.
class CEkFaceShrinkPadPreparer {
public:
    CEkFaceShrinkPadPreparer();
    ~CEkFaceShrinkPadPreparer();
    CEkFaceShrinkPadPreparer(const CEkFaceShrinkPadPreparer&) = delete;
    CEkFaceShrinkPadPreparer& operator=(const CEkFaceShrinkPadPreparer&) = delete;

    // A ratio not strictly between 0.5 and 0.8 becomes 0.6.
    bool init(int32_t width, int32_t height, float ratio);
    // The canvas layout, or null when scaling failed.
    const SEkImagePlanes* run(const SEkImagePlanes& source, int32_t format);

    float ratio() const { return m_ratio; }
    int32_t shrunkenWidth() const { return m_shrunkenWidth; }
    int32_t shrunkenHeight() const { return m_shrunkenHeight; }
    int32_t horizontalPadding() const { return m_horizontalPadding; }
    int32_t verticalPadding() const { return m_verticalPadding; }

private:
    CEkFaceImageBuffer m_canvas;
    CEkFaceImageBuffer m_shrunken;
    SEkImageConverter m_converter;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_shrunkenWidth = 0;
    int32_t m_shrunkenHeight = 0;
    float m_ratio = 0.6f;
    int32_t m_horizontalPadding = 0;
    int32_t m_verticalPadding = 0;
};
