// GPU effects take RGBA8 and RGBA16F textures and need a current render context.
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"
#include "tests/engine/effects/framework/EkTestEffects.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

class EkTestGpuEffect : public CEkBaseGPUVideoEffect {
public:
    int renders = 0;

protected:
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        ++renders;
        return EkOk;
    }
};

class EkBaseGPUVideoEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = EkCreateTestResourceManager();
        IEkVideoEffect* made = nullptr;
        ASSERT_EQ((EkCreateBuiltinVideoEffect<EkTestGpuEffect, EkTestEffectDesc<0x01, 1, 2>>(
                      "test gpu base", m_manager, true, &made)),
                  EkOk);
        m_effect = static_cast<EkTestGpuEffect*>(made);
    }
    void TearDown() override
    {
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        static_cast<IEkVideoEffect*>(m_effect)->Release();
        m_manager->Release();
    }
    IEkVideoFrame* frame(int32_t format)
    {
        EkTestFrame::Shape shape;
        shape.pixelFormat = format;
        m_frames.push_back(new EkTestFrame(shape));
        return m_frames.back();
    }
    EkResult render(int32_t format)
    {
        IEkVideoFrame* input = frame(format);
        return m_effect->Render(&input, 1, frame(format), nullptr, nullptr, 0);
    }

    IEkVideoEffectResourceManager* m_manager = nullptr;
    EkTestGpuEffect* m_effect = nullptr;
    std::vector<IEkVideoFrame*> m_frames;
};

TEST_F(EkBaseGPUVideoEffectTest, TakesBothTextureFormatsAndAnswersHalfFloatWhenAnyInputIs)
{
    for (uint32_t input = 0; input < 2; ++input) {
        std::vector<int32_t> formats;
        m_effect->GetSupportedPixelFormats(input, &formats);
        EXPECT_EQ(formats, (std::vector<int32_t>{12, 13})) << input;
    }
    IEkVideoFrame* mixed[2] = {frame(12), frame(13)};
    EXPECT_EQ(m_effect->GetOutputPixelFormat(mixed, 2, nullptr, 0), 13);
    IEkVideoFrame* plain[2] = {frame(12), frame(12)};
    EXPECT_EQ(m_effect->GetOutputPixelFormat(plain, 2, nullptr, 0), 12);
}

TEST_F(EkBaseGPUVideoEffectTest, WithoutARenderContextTheRendererDoesNotComeUp)
{
    EkLogCapture log;
    EXPECT_EQ(render(12), EkErrNoRenderContext);
    EXPECT_TRUE(log.contains("XRAA context is not available! video effect=test gpu base"));
    EXPECT_TRUE(log.contains("InitRenderer() failed for video effect test gpu base"));
    EXPECT_EQ(m_effect->renders, 0);

    EkGpuTestContext context;
    ASSERT_TRUE(context);
    EXPECT_EQ(render(13), EkOk);
    EXPECT_EQ(m_effect->renders, 1);
}

} // namespace
