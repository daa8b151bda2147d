/*
 * Creates render contexts through CXraContext::Create() and checks what they report: features,
 * limits, format support and vendor ids. The first tests run on the real software driver, where
 * limits are mostly checked as lower bounds. The last one feeds scripted driver answers through a
 * global pointer, to reach results the real driver can't give. Ownership is tested too: a GL
 * context supplied by the caller must survive the render context built on it.
 */
#include "engine/render/opengl/XraOglContext.h"

#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglDevice.h"
#include "tests/engine/render/opengl/EkScriptedGLDriver.h"
#include "tests/support/EkLogCapture.h"

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Owns the device and the creation parameters. The tests hold their contexts in local unique_ptrs,
// so these are gone before TearDown() releases the device.
class XraOglContextTest : public testing::Test {
protected:
    void SetUp() override { m_params.device = CXraDevice::Create(XraDeviceOpenGL); }
    void TearDown() override { m_params.device->release(); }

    // Returns a pointer the caller must own. The parameters are passed by address, so a test
    // changes m_params before calling this.
    CXraOglContext* create()
    {
        return static_cast<CXraOglContext*>(CXraContext::Create(&m_params, 0));
    }

    SXraOglContextInitParams m_params;
};

TEST_F(XraOglContextTest, ProbesItsOwnContext)
{
    std::unique_ptr<CXraOglContext> context(create());
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    // Copied with an explicit size, as find() below needs a std::string.
    const std::string description(context->GetDeviceDescription().constData(),
                                  size_t(context->GetDeviceDescription().size()));
    EXPECT_NE(description.find("llvmpipe"), std::string::npos) << description;
    // llvmpipe names no vendor or GPU the identification knows.
    EXPECT_EQ(context->GetVendorId() + context->GetGpuFamilyId() + context->GetGpuSeriesId() +
                  context->GetGpuModel(),
              0);
    EXPECT_TRUE(context->IsFeatureSupported(8)) << "desktop";
    EXPECT_TRUE(context->IsFeatureSupported(17)) << "made with default profile flags";
    EXPECT_TRUE(context->IsFeatureSupported(16)) << "compute on 4.5";
    EXPECT_FALSE(context->IsFeatureSupported(0));
    EXPECT_GT(context->GetLimit(0), 2048);
    EXPECT_GE(context->GetLimit(1), 4);
    EXPECT_GE(context->GetLimit(2), 1);
    EXPECT_GE(context->GetLimit(4), 128);
    // An id without a limit reads as 0.
    EXPECT_EQ(context->GetLimit(99), 0);
    EXPECT_TRUE(context->GetPixelFormatCaps(XraFormatRGBA8));
    EXPECT_TRUE(context->GetPixelFormatCaps(XraFormatRGBA16F));
    // This format is refused both as a pixel format and as a depth format.
    EXPECT_FALSE(context->GetPixelFormatCaps(XraFormatS16));
    EXPECT_FALSE(context->GetDepthFormatCaps(XraFormatS16));
    EXPECT_TRUE(context->GetDepthFormatCaps(XraFormatD24S8));
    EXPECT_FALSE(context->GetConventionFlag(0));
    const float* corner0 = context->GetScreenQuadCorner(0);
    // An index beyond the four corners gives corner 0, down to the same pointer. It does not wrap:
    // 7 % 4 would be corner 3, whose y is -1 and not 1.
    EXPECT_EQ(context->GetScreenQuadCorner(7), corner0);
    EXPECT_EQ(corner0[0], -1.f);
    EXPECT_EQ(corner0[1], 1.f);
    EXPECT_EQ(context->GetScreenQuadCorner(3)[1], -1.f);
    context->DoneCurrent();
    // Both records of the current context must be cleared, the engine's own and EGL's.
    EXPECT_EQ(CEkOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST_F(XraOglContextTest, MaskedFeaturesReadAsUnsupportedUntilUnmasked)
{
    std::unique_ptr<CXraOglContext> context(create());
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->MakeCurrent());
    for (const int32_t feature : {5, 8, 14}) {
        // The feature must be on to begin with, or reading false after masking would prove
        // nothing.
        ASSERT_TRUE(context->IsFeatureSupported(feature)) << feature;
        context->SetFeatureMaskedForTesting(feature, true);
        EXPECT_FALSE(context->IsFeatureSupported(feature)) << feature;
        EXPECT_TRUE(context->IsFeatureSupported(16)) << "others stay";
        // Unmasking brings back the probed answer, so the mask hides the result without
        // overwriting it.
        context->SetFeatureMaskedForTesting(feature, false);
        EXPECT_TRUE(context->IsFeatureSupported(feature)) << feature;
    }
    // Ids the mask cannot hold are ignored.
    context->SetFeatureMaskedForTesting(-1, true);
    context->SetFeatureMaskedForTesting(64, true);
    EXPECT_TRUE(context->IsFeatureSupported(14));
    context->DoneCurrent();
}

TEST_F(XraOglContextTest, KeepsACallerOwnedGLContextAlive)
{
    // Declared outside the inner scope, so that it outlives the render context that borrows it.
    CEkOpenGLContext glContext(true);
    ASSERT_TRUE(glContext.create(false, EkOpenGLES2Profile));
    m_params.glContext = &glContext;
    // Tells the render context to leave the GL context to its caller.
    m_params.keepOwnership = true;
    {
        // The scope ends the render context first, and the checks after it see what its
        // destruction left behind.
        std::unique_ptr<CXraOglContext> context(create());
        ASSERT_TRUE(context);
        EXPECT_EQ(context->GetGLContext(), &glContext);
        ASSERT_TRUE(context->MakeCurrent());
        EXPECT_FALSE(context->IsFeatureSupported(8)) << "ES";
        EXPECT_TRUE(context->GetPixelFormatCaps(XraFormatL8));
        context->DoneCurrent();
    }
    EXPECT_EQ(m_params.glContext, &glContext);
    EXPECT_TRUE(glContext.isValid());
    // Being made current again shows that the GL context is still usable and not merely flagged as
    // valid.
    EXPECT_TRUE(glContext.makeCurrent());
    glContext.doneCurrent();
}

// One answer of the scripted driver to GL_MAX_SAMPLES, with the render-to-texture support and the
// sample limit expected from it.
struct SScriptedRenderCase {
    const char* name;
    GLint maxSamples;
    bool renderToTexture;
    int32_t limitSamples;
};

// An ES 2 driver of vendor 5 with multisampled render-to-texture: the render
// context fills its white texture and reports the multisampling llvmpipe
// cannot show, unless the driver grants one sample only.
TEST(XraOglContextScriptedTest, VendorTextureAndRenderToTextureMultisampling)
{
    const SScriptedRenderCase cases[] = {
        {"four samples", 4, true, 4},
        {"one sample clears the flags", 1, false, 1},
    };
    for (const SScriptedRenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the GL context, so that it is destroyed after it.
        SDriverScript script;
        script.es = true;
        script.major = 2;
        script.minor = 0;
        script.vendor = "ATI Technologies Inc.";
        // The first extension offers multisampled render-to-texture and the second lifts the
        // limits ES 2 puts on textures whose sides are not powers of two.
        script.extensions = "GL_EXT_multisampled_render_to_texture GL_OES_texture_npot";
        script.entryPoints = {"glGenFramebuffers",
                              "glGenTextures",
                              "glTexSubImage2D",
                              "glFramebufferTexture2DMultisampleEXT",
                              "glRenderbufferStorageMultisampleEXT",
                              "glBindTexture",
                              "glTexParameteri",
                              "glTexImage2D",
                              "glBindFramebuffer",
                              "glDeleteFramebuffers",
                              "glDeleteTextures"};
        script.integers[GL_MAX_SAMPLES] = c.maxSamples;
        // The scripted driver reads its answers through this global, so it is set before the GL
        // context is created.
        g_script = &script;
        CScriptedContext glContext;
        ASSERT_TRUE(glContext.create(false, 0));
        SXraOglContextInitParams params;
        params.device = CXraDevice::Create(XraDeviceOpenGL);
        params.glContext = &glContext;
        params.keepOwnership = true;
        {
            std::unique_ptr<CXraOglContext> context(
                static_cast<CXraOglContext*>(CXraContext::Create(&params, 0)));
            ASSERT_TRUE(context);
            EXPECT_EQ(context->GetVendorId(), 5);
            // One RGBA pixel of four 255 bytes, opaque white, as the script caught it from the
            // upload to the white texture.
            EXPECT_EQ(script.subImagePixel, std::vector<unsigned char>(4, 255));
            // The extension alone is not enough: with a maximum of 4 the feature is on and the
            // limit is 4, with a maximum of 1 the feature is off and the limit is 1.
            EXPECT_EQ(context->IsFeatureSupported(7), c.renderToTexture);
            EXPECT_FALSE(context->IsFeatureSupported(6));
            EXPECT_EQ(context->GetLimit(2), c.limitSamples);
            EXPECT_EQ(context->GetLimit(1), 1);
            EXPECT_FALSE(context->IsFeatureSupported(8));
            EXPECT_TRUE(context->GetPixelFormatCaps(XraFormatL8));
            EXPECT_TRUE(context->IsFeatureSupported(14)) << "OES npot";
        }
        // The render context is gone by now. The device and the GL context follow, and the global
        // is cleared last, before the script it points to goes out of scope.
        params.device->release();
        glContext.destroy();
        g_script = nullptr;
    }
}

} // namespace
