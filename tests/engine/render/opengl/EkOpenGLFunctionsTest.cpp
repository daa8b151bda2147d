/*
 * Checks how GL entry points are resolved and how feature and extension bits are derived, using
 * the scripted driver. Its stubs and platform context work through the global g_script, so a
 * script has to be installed before a context is created and stay until that context is destroyed.
 * The fixture does this around each of its tests, and the table test does it for each row.
 */
#include "engine/render/opengl/EkOpenGLFunctions.h"

#include "engine/render/opengl/EkOpenGLCapabilities.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLContextGroup.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "tests/engine/render/opengl/EkScriptedGLDriver.h"
#include "tests/support/EkLogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class EkOpenGLFunctionsTest : public testing::Test {
protected:
    void SetUp() override { g_script = &script; }
    void TearDown() override
    {
        // Destroyed before g_script is cleared, because the scripted platform reads that pointer
        // in its calls without checking it.
        context.destroy();
        g_script = nullptr;
    }
    // Creates and binds the context on demand, so a test must fill in the script before calling
    // this: the version is copied from it on creation, and entry points are looked up in it from
    // then on.
    CEkOpenGLFunctions& current()
    {
        EXPECT_TRUE(context.create(false, 0));
        EXPECT_TRUE(context.makeCurrent());
        return *context.functions();
    }

    // Declared before the context, so it is destroyed after it.
    SDriverScript script;
    CScriptedContext context;
};

TEST_F(EkOpenGLFunctionsTest, DesktopFallbacksAndSuffixedEntryPoints)
{
    // glClearDepth is listed but glClearDepthf is not, so the float command has to be served by a
    // replacement that passes its value on as a double. 0.25 is exact in both types, which makes
    // the equality below sound.
    script.entryPoints = {"glClearDepth", "glDiscardFramebufferEXT", "glMapBufferOES",
                          "glMapBufferARB"};
    CEkOpenGLFunctions& functions = current();
    ASSERT_TRUE(functions.shared());
    const auto clearDepthf = functions.entry<void (*)(GLfloat)>("glClearDepthf");
    ASSERT_TRUE(clearDepthf);
    clearDepthf(0.25f);
    EXPECT_EQ(script.clearedDepths, std::vector<double>{0.25});
    // Not listed either: the replacement answers true for any non-zero name tried here and false
    // for 0.
    const auto isProgram = functions.entry<GLboolean (*)(GLuint)>("glIsProgram");
    EXPECT_EQ(isProgram(7), GL_TRUE);
    EXPECT_EQ(isProgram(0), GL_FALSE);
    // Starting from 5 shows that the replacement writes zeros and doesn't leave the outputs as
    // they were.
    GLint range[2] = {5, 5};
    GLint precision = 5;
    functions.entry<void (*)(GLenum, GLenum, GLint*, GLint*)>("glGetShaderPrecisionFormat")(
        0, 0, range, &precision);
    EXPECT_EQ(range[0] + range[1] + precision, 0);
    // Suffixes are tried in order: ARB before OES, and EXT where nothing else is.
    EXPECT_EQ(functions.shared()->discardFramebuffer, reinterpret_cast<void*>(&stubAnything));
    // Indexing the map adds a zero for a name never asked. The ARB name was found first, so OES
    // was not tried.
    EXPECT_EQ(script.lookups["glMapBufferOES"], 0);
    EXPECT_EQ(script.lookups["glDiscardFramebufferEXT"], 1);
    EXPECT_EQ(functions.shared()->entry("glDispatchCompute"), nullptr);
}

TEST_F(EkOpenGLFunctionsTest, SecondContextOfAGroupResolvesNothingAgain)
{
    current();
    // A copy, taken once the first context has resolved its commands. Comparing whole maps later
    // catches even one repeated lookup.
    std::map<std::string, int> afterFirst = script.lookups;
    CScriptedContext second;
    second.setShareContext(&context);
    ASSERT_TRUE(second.create(false, 0));
    ASSERT_TRUE(second.makeCurrent());
    // Calling shared() here comes before the counts are compared, so any lookup it caused would be
    // noticed.
    EXPECT_EQ(second.functions()->shared(), context.functions()->shared());
    EXPECT_EQ(script.lookups, afterFirst);
    second.destroy();
}

TEST_F(EkOpenGLFunctionsTest, HandleOfANonCurrentContextIsEmpty)
{
    ASSERT_TRUE(context.create(false, 0));
    EkLogCapture log;
    EXPECT_EQ(context.functions()->shared(), nullptr);
    EXPECT_TRUE(log.contains("CEkOpenGLFunctions created with non-current context"));
    // -1 has all bits set, so no bit at all may be reported without a current context.
    EXPECT_FALSE(context.functions()->testFeatureBits(-1));
}

// One scripted driver and one question; feature selects whether bits is tested against the feature
// mask or the extension mask.
struct SMaskCase {
    const char* name;
    bool es;
    int32_t major;
    int32_t minor;
    const char* renderer;
    const char* extensions;
    int32_t bits;
    bool feature;
    bool expected;
};

TEST(EkOpenGLCapabilitiesTest, ScriptedDrivers)
{
    // Neighbouring rows often differ in one input. The first two both list GL_EXT_texture_rg on ES
    // 2.0, but only the renderer string without "Mesa" gets the RG formats.
    const SMaskCase cases[] = {
        {"ES 2 on Mesa never gets RG", true, 2, 0, "Mesa llvmpipe", "GL_EXT_texture_rg",
         EkGLFeatureRgTextureFormats, true, false},
        {"ES 2 elsewhere gets RG", true, 2, 0, "PowerVR", "GL_EXT_texture_rg",
         EkGLFeatureRgTextureFormats, true, true},
        {"IMG npot textures", true, 2, 0, "PowerVR", "GL_IMG_texture_npot", EkGLFeatureNpotTextures,
         true, true},
        {"IMG npot does not repeat", true, 2, 0, "PowerVR", "GL_IMG_texture_npot",
         EkGLFeatureNpotTextureRepeat, true, false},
        {"OES npot repeats", true, 2, 0, "PowerVR", "GL_OES_texture_npot",
         EkGLFeatureNpotTextureRepeat, true, true},
        {"ES sRGB framebuffers never", true, 3, 0, "PowerVR", "GL_EXT_framebuffer_sRGB",
         EkGLExtSrgbFramebuffers, false, false},
        {"ES 2 multisample from ANGLE", true, 2, 0, "PowerVR", "GL_ANGLE_framebuffer_multisample",
         EkGLExtMultisampledFramebuffers, false, true},
        {"ES 2 multisample needs an extension", true, 2, 0, "PowerVR", "",
         EkGLExtMultisampledFramebuffers, false, false},
        {"desktop 2.1 blit from EXT", false, 2, 1, "Scripted", "GL_EXT_framebuffer_blit",
         EkGLExtFramebufferBlit, false, true},
        {"desktop 2.1 no blit", false, 2, 1, "Scripted", "", EkGLExtFramebufferBlit, false, false},
        {"desktop 1.3 mipmaps need SGIS", false, 1, 3, "Scripted", "", EkGLExtMipmapGeneration,
         false, false},
        {"desktop 1.3 multitexture from ARB", false, 1, 3, "Scripted", "GL_ARB_multitexture",
         EkGLFeatureMultitexture, true, true},
        {"ES 3.1 advanced blend needs 3.2", true, 3, 1, "PowerVR",
         "GL_KHR_blend_equation_advanced_coherent", EkGLFeatureBlendEquationAdvanced, true, false},
        {"ES discard", true, 2, 0, "PowerVR", "GL_EXT_discard_framebuffer",
         EkGLExtFramebufferDiscard, false, true},
    };
    for (const SMaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDriverScript script;
        script.es = c.es;
        script.major = c.major;
        script.minor = c.minor;
        script.renderer = c.renderer;
        script.extensions = c.extensions;
        // Installed before the context is created, since the platform's constructor reads the
        // version through it. Each row's new context has no share context, so no masks carry over
        // from the row before.
        g_script = &script;
        CScriptedContext context;
        ASSERT_TRUE(context.create(false, 0));
        ASSERT_TRUE(context.makeCurrent());
        CEkOpenGLFunctions& functions = *context.functions();
        EXPECT_EQ(c.feature ? functions.testFeatureBits(c.bits)
                            : functions.testExtensionBits(c.bits),
                  c.expected);
        context.destroy();
        g_script = nullptr;
    }
}

} // namespace
