#pragma once

// A path renderer on llvmpipe with the helpers its tests draw, read back and
// compare with the toolkit's own fill of the same path.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/render/api/XraContext.h"
#include "engine/text/vector/EkGraphicsPath.h"
#include "engine/text/vector/EkPathRenderer.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/text/vector/EkPathTestSupport.h"

#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <memory>

class EkPathRendererRig : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gpu);
        m_renderer = std::make_unique<CEkPathRenderer>();
    }
    void TearDown() override
    {
        m_renderer.reset();
        for (int32_t feature : m_maskedFeatures)
            oglContext()->SetFeatureMaskedForTesting(feature, false);
    }

    // Hides a render-API feature for this test; a renderer made afterwards
    // (renew) sees the device without it.
    void maskFeature(int32_t feature)
    {
        oglContext()->SetFeatureMaskedForTesting(feature, true);
        m_maskedFeatures.push_back(feature);
    }
    void renew() { m_renderer = std::make_unique<CEkPathRenderer>(); }
    CXraContext* context() { return m_gpu.get(); }
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_gpu.get()); }

    // A target filled with one colour (premultiplied, 0 to 1).
    CXraRef<CXraTexture> target(int32_t width, int32_t height, float r = 0, float g = 0,
                                float b = 0, float a = 0, EXraTextureFormat format = XraFormatRGBA8)
    {
        EkRgbaImage pixels;
        for (int32_t i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {r, g, b, a});
        return m_gpu.texture(format, width, height, pixels);
    }
    EkRgbaImage read(CXraTexture* texture) { return m_gpu.read(texture); }

    // Path units are the target's pixels, y down from its top row.
    CEkMatrix4x4 pixelMvp(int32_t width, int32_t height)
    {
        CEkMatrix4x4 projection;
        projection.ortho(0.0f, float(width), float(height), 0.0f, -1.0f, 1.0f);
        return context()->GetClipSpaceCorrectionMatrix() * projection;
    }

    void draw(CXraTexture* texture, const CEkGraphicsPath* path, int32_t flags,
              const SEkPathFill& fill = SEkPathFill(), int32_t blendMode = 0)
    {
        const SXraSize size = texture->GetSize();
        m_renderer->drawPath(texture, {0, 0, size.width, size.height},
                             pixelMvp(size.width, size.height), blendMode, flags, path,
                             CEkTransform(), fill);
    }

    // Channel c of pixel (x, y) of a texture of `width` columns, y counted
    // down from the top row (the render API keeps rows bottom-up).
    static float channel(const EkRgbaImage& image, int32_t width, int32_t x, int32_t y, int c)
    {
        const size_t height = image.size() / 4 / size_t(width);
        return image[((height - 1 - size_t(y)) * size_t(width) + size_t(x)) * 4 + size_t(c)];
    }

    // The toolkit's fill of the same path: coverage 0 to 1 per pixel, rows
    // from the top.
    static std::vector<float> referenceCoverage(const QPainterPath& path, int32_t width,
                                                int32_t height, bool antialiased)
    {
        const QImage picture = EkFillPicture(path, QSize(width, height), antialiased);
        std::vector<float> coverage;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                coverage.push_back(qAlpha(picture.pixel(x, y)) / 255.0f);
        return coverage;
    }

    EkGpuTestContext m_gpu;
    std::unique_ptr<CEkPathRenderer> m_renderer;
    std::vector<int32_t> m_maskedFeatures;
};

inline EkPathRef EkPathFromQt(const QPainterPath& path)
{
    return EkPathRef(EkGraphicsPathFromQPainterPath(path));
}

inline QPainterPath EkPolygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    return path;
}
