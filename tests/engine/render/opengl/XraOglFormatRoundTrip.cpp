#include "tests/engine/render/opengl/XraOglFormatRoundTrip.h"

#include "engine/render/api/XraRef.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

std::vector<unsigned char> XraOglTestPattern(size_t bytes, unsigned seed)
{
    std::vector<unsigned char> values(bytes);
    for (size_t i = 0; i < bytes; ++i)
        values[i] = static_cast<unsigned char>((i * 7 + seed * 31) & 0xff);
    return values;
}

void XraOglExpectFormatsRoundTrip(CXraOglContext* context)
{
    const bool es = context->HasCapabilityA(4);
    for (int32_t format = XraFormatRGBA8; format <= XraFormatR32F; ++format) {
        if (!context->GetPixelFormatCaps(format))
            continue;
        SCOPED_TRACE(format);
        const SXraSize size{5, 3};
        auto texture = CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(EXraTextureFormat(format), size, 1, 0));
        ASSERT_TRUE(texture->IsValid());
        const int32_t rowBytes = size.width * texture->GetBytesPerPixel();
        const auto pixels = XraOglTestPattern(size_t(rowBytes * size.height), unsigned(format));
        EXPECT_TRUE(context->UploadTexture(texture.Get(), pixels.data(), uint32_t(rowBytes), 0, 0,
                                           uint32_t(size.width), uint32_t(size.height), 0, 0));
        std::vector<unsigned char> read(pixels.size());
        EkLogCapture log;
        const bool readable =
            context->DownloadTexture(texture.Get(), read.data(), uint32_t(rowBytes), 0, 0,
                                     uint32_t(size.width), uint32_t(size.height), 0, 0);
        const GLenum base =
            static_cast<CXraOglTexture*>(texture.Get())->GetGLFormat().baseInternalFormat;
        const bool luminance = base == GL_LUMINANCE || base == GL_LUMINANCE_ALPHA;
        if (!es && !luminance) {
            EXPECT_TRUE(readable) << log.text();
        }
        if (readable) {
            EXPECT_EQ(read, pixels);
        }
    }
}
