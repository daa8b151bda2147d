/*
 * Creates textures, renderbuffers and samplers through an engine context and compares what their
 * wrappers report with the state GL itself holds. Contexts are local to each test, so no GL state
 * passes from one to another, and a context that did not come up ends the test. The refs are
 * declared after the context, so they let go of their objects while it still exists. The casts
 * from API types to Ogl types rely on the context being the OpenGL one. Refusals are checked
 * through captured log text and redundant calls through a record of GL calls, which Take() returns
 * and empties.
 */
#include "engine/render/opengl/XraOglTexture.h"

#include "engine/render/api/XraRef.h"
#include "engine/render/opengl/XraOglRenderBuffer.h"
#include "engine/render/opengl/XraOglSampler.h"
#include "tests/engine/render/opengl/XraOglFormatRoundTrip.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

CXraRef<CXraTexture> makeTexture(CXraContext* context, EXraTextureFormat format, SXraSize size,
                                 uint32_t usage = 0, int32_t samples = 1)
{
    // Adopt takes over the reference that CreateTexture hands out, so callers never release the
    // result themselves.
    return CXraRef<CXraTexture>::Adopt(context->CreateTexture(format, size, samples, usage));
}

TEST(XraOglTextureTest, UsableColourFormatsRoundTrip)
{
    // The context is built anew for each profile and destroyed at the end of the pass. A failed
    // ASSERT leaves the whole test, so later profiles are then not tried.
    for (const SXraOglProfile& profile : kXraOglProfiles) {
        SCOPED_TRACE(profile.name);
        XraOglTestContext context(profile.flags);
        ASSERT_TRUE(context);
        XraOglExpectFormatsRoundTrip(context.get());
    }
}

TEST(XraOglTextureTest, CubeFacesAndMipLevels)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    auto texture =
        makeTexture(context.get(), XraFormatRGBA8, {8, 8}, XraTextureCubeMap | XraTextureMipmapped);
    ASSERT_TRUE(texture->IsValid());
    // A side of 8 halves to 4, 2 and 1, which makes four levels.
    EXPECT_EQ(static_cast<CXraOglTexture*>(texture.Get())->GetLevelCount(), 4);
    for (uint32_t face : {0u, 3u, 5u}) {
        for (uint32_t level : {0u, 2u}) {
            // Level 0 is 8 texels a side, or 256 bytes; level 2 is 8 >> 2 = 2 a side, or 16 bytes
            // with a stride of 8.
            const uint32_t side = 8u >> level;
            const auto pixels = XraOglTestPattern(side * side * 4, face * 10 + level);
            ASSERT_TRUE(context->UploadTexture(texture.Get(), pixels.data(), side * 4, 0, 0, side,
                                               side, face, level));
            std::vector<unsigned char> read(pixels.size());
            ASSERT_TRUE(context->DownloadTexture(texture.Get(), read.data(), side * 4, 0, 0, side,
                                                 side, face, level));
            EXPECT_EQ(read, pixels) << face << " " << level;
        }
    }
}

TEST(XraOglTextureTest, LuminanceOnACoreProfileIsSwizzledRed)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    auto texture = makeTexture(context.get(), XraFormatL8, {4, 4});
    auto* ogl = static_cast<CXraOglTexture*>(texture.Get());
    // A core profile has no luminance formats, so the one channel is stored as red.
    EXPECT_EQ(ogl->GetGLFormat().internalFormat, GLenum(GL_R8));
    const auto getParameter = context.gl<PFNGLGETTEXPARAMETERIVPROC>("glGetTexParameteriv");
    // glGetTexParameteriv reads whichever texture is bound to the target, so this one has to be
    // bound first.
    context.gl<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, ogl->GetGLName());
    GLint swizzle[4] = {};
    const GLenum channels[] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                               GL_TEXTURE_SWIZZLE_A};
    for (int i = 0; i < 4; ++i)
        getParameter(GL_TEXTURE_2D, channels[i], &swizzle[i]);
    // Red feeds all three colours and alpha is a constant one: a stored 255 samples as (1, 1, 1,
    // 1), a stored 0 as (0, 0, 0, 1).
    EXPECT_EQ(swizzle[0], GL_RED);
    EXPECT_EQ(swizzle[1], GL_RED);
    EXPECT_EQ(swizzle[2], GL_RED);
    EXPECT_EQ(swizzle[3], GL_ONE);
}

TEST(XraOglTextureTest, RefusalsAndSizeCorrections)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    EkLogCapture log;
    // One texel past the limit, with a small height, so that the width alone causes the refusal.
    const int32_t tooWide = context->GetLimit(0) + 1;
    auto huge = makeTexture(context.get(), XraFormatRGBA8, {tooWide, 4});
    EXPECT_FALSE(huge->IsValid());
    // 0xde1 is GL_TEXTURE_2D and 0x8058 is GL_RGBA8, printed in hex without leading zeros.
    EXPECT_TRUE(log.contains("glTexImage2D() failed! target=0xde1, intfmt=0x8058, w=" +
                             std::to_string(tooWide) + ", h=4"));
    // An empty size is no error: each side is raised to 1.
    auto empty = makeTexture(context.get(), XraFormatRGBA8, {0, 0});
    EXPECT_TRUE(empty->IsValid());
    EXPECT_EQ(empty->GetSize(), (SXraSize{1, 1}));
    log.clear();
    // Four samples together with the mipmap flag are refused; the same four samples without the
    // flag work below, on the multisample target.
    auto mipmapped = makeTexture(context.get(), XraFormatRGBA8, {8, 8}, XraTextureMipmapped, 4);
    EXPECT_FALSE(mipmapped->IsValid());
    EXPECT_TRUE(log.contains("Multisampled Mipmap texture is not supported!"));
    auto multisampled = makeTexture(context.get(), XraFormatRGBA8, {8, 8}, 0, 4);
    EXPECT_TRUE(multisampled->IsValid());
    EXPECT_EQ(static_cast<CXraOglTexture*>(multisampled.Get())->GetTarget(),
              GLenum(GL_TEXTURE_2D_MULTISAMPLE));
}

TEST(XraOglTextureTest, SamplingParametersReachGLOnlyWhenTheyChange)
{
    XraOglTestContext context(EkOpenGLCoreProfile, &XraOglRecordCalls);
    ASSERT_TRUE(context);
    auto texture = makeTexture(context.get(), XraFormatRGBA8, {4, 4});
    auto* ogl = static_cast<CXraOglTexture*>(texture.Get());
    // glTexParameteri acts on the bound texture, so the test binds it before calling the setters.
    context.gl<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, ogl->GetGLName());
    // Drops the calls made by the creation and the bind, so that the counts below cover the
    // setters alone.
    XraOglCallLog::Take();
    ogl->SetSamplingParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    // One call each for the minifying filter, the magnifying filter and the two wrap modes.
    EXPECT_EQ(XraOglCallLog::Count(XraOglCallLog::Take(), "glTexParameteri"), 4);
    ogl->SetSamplingParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    ogl->SetFilters(GL_LINEAR, GL_LINEAR);
    EXPECT_TRUE(XraOglCallLog::Take().empty());
    ogl->SetFilters(GL_NEAREST, GL_LINEAR);
    // Only the minifying filter differs from the remembered values, so a single call goes out:
    // 0x2801 is GL_TEXTURE_MIN_FILTER and 0x2600 is GL_NEAREST.
    EXPECT_EQ(XraOglCallLog::Take(), std::vector<std::string>{"glTexParameteri 0x2801 0x2600"});
    // The values set next equal those GL already has; all four are sent again only because the
    // remembered ones were dropped.
    ogl->ForgetSamplingParameters();
    ogl->SetSamplingParameters(GL_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(XraOglCallLog::Count(XraOglCallLog::Take(), "glTexParameteri"), 4);
}

TEST(XraOglTextureTest, ReleaseOnAForeignThreadLeavesTheGLTexture)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    // Held as a raw pointer, because the one release has to happen on the other thread.
    CXraTexture* texture = context->CreateTexture(XraFormatRGBA8, {4, 4}, 1, 0);
    // The name is read now, as the wrapper must not be touched after its release.
    const GLuint name = static_cast<CXraOglTexture*>(texture)->GetGLName();
    EkLogCapture log;
    // The join makes sure that the release and its log line are done before the checks.
    std::thread([texture] { texture->release(); }).join();
    EXPECT_TRUE(log.contains("You are trying to release an OpenGL texture in a wrong thread!"));
    EXPECT_TRUE(context.gl<PFNGLISTEXTUREPROC>("glIsTexture")(name));
    // The GL texture outlived its wrapper, so the test deletes it by name.
    context.gl<PFNGLDELETETEXTURESPROC>("glDeleteTextures")(1, &name);
}

TEST(XraOglRenderBufferTest, PackedDepthStencilIsOneBuffer)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    SXraRenderBufferDesc desc;
    desc.kind = XraRenderBufferDepthStencil;
    desc.format = XraFormatD24;
    desc.stencilFormat = XraFormatS8;
    desc.size = {16, 8};
    auto buffer = CXraRef<CXraRenderBuffer>::Adopt(context->CreateRenderBuffer(desc));
    auto* ogl = static_cast<CXraOglRenderBuffer*>(buffer.Get());
    ASSERT_TRUE(ogl->IsValid());
    EXPECT_TRUE(ogl->IsPacked());
    // Depth and stencil share one renderbuffer, so there is no second name for the stencil.
    EXPECT_EQ(ogl->GetStencilGLName(), 0u);
    context.gl<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")(GL_RENDERBUFFER, ogl->GetGLName());
    GLint internalFormat = 0;
    context.gl<PFNGLGETRENDERBUFFERPARAMETERIVPROC>("glGetRenderbufferParameteriv")(
        GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_DEPTH24_STENCIL8);
    SEkColor clearValues{0.5f, 0, 0, 0};
    const int32_t stencil = 7;
    // The stencil value travels in the green component as the bits of an integer, not as 7.0f,
    // hence the copy of its bytes.
    std::memcpy(&clearValues.green, &stencil, sizeof(stencil));
    EXPECT_TRUE(context->ClearRenderBuffer(buffer.Get(), clearValues, 0, 0, 0, 0));
    EXPECT_EQ(context.gl<PFNGLGETERRORPROC>("glGetError")(), GLenum(GL_NO_ERROR));
}

TEST(XraOglSamplerTest, LinearMipmapsAndWrapModes)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    SXraSamplerDesc desc;
    desc.minFilter = XraFilterLinear;
    desc.mipmapMode = XraMipmapLinear;
    desc.addressU = XraAddressRepeat;
    desc.addressV = XraAddressMirroredRepeat;
    auto sampler = CXraRef<CXraSampler>::Adopt(context->CreateSampler(desc));
    auto* ogl = static_cast<CXraOglSampler*>(sampler.Get());
    EXPECT_TRUE(ogl->IsValid());
    EXPECT_NE(ogl->GetGLName(), 0u);
    // GL has one enum for the minifying filter and the mipmap mode together. The magnifying filter
    // is not set here, so the check below covers the descriptor's default.
    EXPECT_EQ(ogl->GetMinFilter(), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(ogl->GetMagFilter(), GLenum(GL_LINEAR));
    // U maps to S and V to T; the two modes differ, so a swap would be noticed.
    EXPECT_EQ(ogl->GetWrapS(), GLenum(GL_REPEAT));
    EXPECT_EQ(ogl->GetWrapT(), GLenum(GL_MIRRORED_REPEAT));
}

} // namespace
