#pragma once

#include "engine/render/frames/EkBaseVideoFrame.h"

#include <QImage>

// A host frame over a toolkit image's own pixels, which the frame keeps
// alive (the image data is shared, not copied) and never writes.
class CEkQImageVideoFrame : public CEkBaseVideoFrame {
public:
    CEkQImageVideoFrame(const QImage& image, int32_t pixelFormat, int32_t displayRotation);

    // One plane: the image's first byte and its bytes per line.
    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }

private:
    ~CEkQImageVideoFrame() override = default;

    QImage m_image;
};

// Wraps an image as a frame with one reference in *frame, or leaves *frame
// null: for a null image, and for an image whose pixels convert to no
// format. 32-bit images keep their pixels (B, G, R, A in memory for the
// ARGB32 kinds, R, G, B, A for the RGBA8888 kinds), grey images too; any
// other image is converted to premultiplied RGBA first. Straight alpha is
// marked with the "non-premul" attribute.
void EkCreateQImageVideoFrame(const QImage& image, int32_t displayRotation, IEkVideoFrame** frame);
// The same after clearing *frame.
void EkImageToVideoFrame(const QImage& image, int32_t displayRotation, IEkVideoFrame** frame);
