/*
 * Exercises engine GL contexts against a real EGL driver. VersionMatrix runs this same binary
 * again as a child process for each row of its table, with driver overrides in the environment,
 * and compares the one "probe" line the child prints. The other tests work in-process: they bind a
 * context and query it, wrap one that is already bound, share a group across threads and try to
 * bind across threads. The current context is a per-thread state, so each thread releases or
 * destroys what it has bound before it ends.
 */
#include "engine/render/opengl/EkOpenGLContextEgl.h"

#include "engine/render/opengl/EkOpenGLCapabilities.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkOpenGLContextGroup.h"
#include "engine/render/opengl/EkOpenGLFunctions.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglDevice.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// An entry point of the context, called through the type of its pointer.
template <typename Function>
Function gl(const CEkOpenGLContext& context, const char* name)
{
    // The cast checks nothing: Function has to match the real signature of the entry point, and a
    // name the driver doesn't know gives a null pointer that must not be called.
    return reinterpret_cast<Function>(context.getProcAddress(name));
}

// Runs in a child process of its own (Mesa reads its version overrides once
// per process): creates one context with the flags it is given and prints
// what the context reports.
TEST(EkOpenGLContextEglTest, ProbeInChildProcess)
{
    const char* flags = std::getenv("EK_GL_PROBE_FLAGS");
    // An ordinary run of the whole binary has no such variable and skips here; the probe does its
    // work only under a command that sets the flags.
    if (!flags)
        GTEST_SKIP() << "run by VersionMatrix in a process of its own";
    CEkOpenGLContext context(true);
    const bool valid = context.create(false, std::atoi(flags));
    // Asked before makeCurrent() below, of both the engine's own record and EGL's, so the answer
    // tells whether create() itself left something bound.
    const bool nothingCurrent =
        CEkOpenGLContext::currentContext() == nullptr && eglGetCurrentContext() == EGL_NO_CONTEXT;
    int32_t features = 0;
    int32_t extensions = 0;
    // The masks are computed from the context while it is current. When creation fails they keep
    // their zeros, which is what the row with no EGL vendor library expects.
    if (valid && context.makeCurrent()) {
        features = EkComputeOpenGLFeatureMask(context);
        extensions = EkComputeOpenGLExtensionMask(context);
        context.doneCurrent();
    }
    // The render context over a GL context of the same kind.
    SXraOglContextInitParams params;
    params.device = CXraDevice::Create(XraDeviceOpenGL);
    // Owned by the render context from here, made or not.
    params.glContext = new CEkOpenGLContext(true);
    // The result is deliberately carried on without a check: in the failing row an invalid GL
    // context reaches CXraContext::Create, which is then expected to return null.
    params.glContext->create(false, std::atoi(flags));
    CXraContext* render = CXraContext::Create(&params, 0);
    // Casting a null pointer gives null again, so the checks on ogl below also cover a render
    // context that was not made.
    auto* ogl = static_cast<CXraOglContext*>(render);
    const bool renderNothingCurrent = CEkOpenGLContext::currentContext() == nullptr;
    // VersionMatrix compares this line character by character, so its format and the expected
    // strings must change together. %#x prints zero as plain "0" without the 0x prefix, hence the
    // bare zeros in the failing row.
    std::printf("probe %d %d %d.%d %d %d %#x %#x | %d %#x %#x %d %d\n", int(valid),
                int(context.isOpenGLES()), context.majorVersion(), context.minorVersion(),
                int(context.isCoreProfile()), int(nothingCurrent), unsigned(features),
                unsigned(extensions), int(render != nullptr), ogl ? ogl->GetCapabilityWordA() : 0u,
                ogl ? ogl->GetCapabilityWordB() : 0u, ogl ? ogl->GetLimit(1) : 0,
                int(renderNothingCurrent));
    if (render)
        render->DoneCurrent();
    // The render context goes first, while the device it was created with is still held. Deleting
    // null does nothing, so the failed case needs no branch.
    delete render;
    params.device->release();
}

// One child run. The environment text is pasted unquoted into an env command, so it is either
// empty or a NAME=value pair without spaces; an empty logLine matches any output.
struct SMatrixRow {
    const char* environment;
    int32_t flags;
    const char* expected;
    const char* logLine;
};

std::string selfPath()
{
    // readlink() writes no terminator, so the string is built from the returned length. An error
    // or a zero length gives an empty path.
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return std::string(path, length > 0 ? size_t(length) : 0);
}

TEST(EkOpenGLContextEglTest, VersionMatrix)
{
    // "probe valid es major.minor core nothing-current-after-create features
    // extensions | render-context-made capability-word-A capability-word-B
    // colour-attachments nothing-current-after-render-context". llvmpipe's renderer string does not
    // name Mesa, so its ES contexts keep the RG formats; core profiles list no compatibility-only
    // extensions (texture compression, mirrored repeat, stencil two-side and
    // wrap); desktop 3.1 and below lack geometry shaders; ES 2.0 has no
    // multiple render targets, RG formats or advanced blending.
    const SMatrixRow rows[] = {
        {"", EkOpenGLCoreProfile, "probe 1 0 4.5 1 1 0x3bfff 0x1dd9e93 | 1 0x76efff6f 0xf7fbe 8 0",
         ""},
        {"", 0, "probe 1 0 4.5 0 1 0x3bfff 0x1dd9eff | 1 0x77cfff6f 0xf7fbe 8 0", ""},
        {"MESA_GL_VERSION_OVERRIDE=3.3", EkOpenGLCoreProfile,
         "probe 1 0 3.3 1 1 0x3bfff 0x1dd9e93 | 1 0x36ebff4f 0xf7fbe 8 0", ""},
        {"MESA_GL_VERSION_OVERRIDE=3.3", 0,
         "probe 1 0 3.3 0 1 0x3bfff 0x1dd9eff | 1 0x37cbff4f 0xf7fbe 8 0", ""},
        {"MESA_GL_VERSION_OVERRIDE=3.1", EkOpenGLCoreProfile,
         "probe 1 0 3.1 0 1 0x3bfff 0x1d59e93 | 1 0x7cbff4b 0xb6fbe 8 0", ""},
        {"MESA_GL_VERSION_OVERRIDE=2.1", 0,
         "probe 1 0 2.1 0 1 0x3bfff 0x1d59eff | 1 0x709e74b 0x96fb2 1 0", ""},
        {"", EkOpenGLES2Profile, "probe 1 1 3.2 0 1 0x3bfff 0x1f5be92 | 1 0x77cfffff 0xfefbe 8 0",
         ""},
        {"MESA_GLES_VERSION_OVERRIDE=2.0", EkOpenGLES2Profile,
         "probe 1 1 2.0 0 1 0xbfff 0x125b882 | 1 0x70802d8 0x80810 1 0", ""},
        {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json", 0,
         "probe 0 0 0.0 0 1 0 0 | 0 0 0 0 1", "eglGetDisplay() failed! errno=12300"},
    };
    // The process id keeps simultaneous runs apart. All rows share the directory, which is removed
    // after the last one.
    const std::string cache = EkTestBinaryDir() + "/gl-matrix-cache-" + std::to_string(getpid());
    for (const SMatrixRow& row : rows) {
        SCOPED_TRACE(std::string(row.environment) + " flags " + std::to_string(row.flags));
        // The overrides must be in the environment before the child starts, as they are read once
        // per process. Folding stderr into stdout lets one captured text serve both the probe line
        // and the log line.
        const std::string command =
            "env LP_NUM_THREADS=2 MESA_SHADER_CACHE_DIR=" + cache + " XDG_CACHE_HOME=" + cache +
            " EK_GL_PROBE_FLAGS=" + std::to_string(row.flags) + " " + row.environment + " " +
            selfPath() + " --gtest_filter=EkOpenGLContextEglTest.ProbeInChildProcess 2>&1";
        const std::string output = EkReadCommandOutput(command);
        // The search is case-sensitive, so the test name ProbeInChildProcess in the test runner's
        // own output doesn't match. Without a closing newline, the oversized count passed to
        // substr() below is cut at the end of the text.
        const size_t line = output.find("probe ");
        ASSERT_NE(line, std::string::npos) << output;
        EXPECT_EQ(output.substr(line, output.find('\n', line) - line), row.expected) << output;
        EXPECT_NE(output.find(row.logLine), std::string::npos) << output;
    }
    EkReadCommandOutput("rm -rf '" + cache + "'");
}

TEST(EkOpenGLContextEglTest, ContextAnswersQuestionsWhileCurrent)
{
    CEkOpenGLContext context(true);
    ASSERT_TRUE(context.create(false, EkOpenGLCoreProfile));
    EXPECT_FALSE(context.hasExtension("GL_KHR_debug")) << "nothing current: empty set";
    context.destroy();
    // The same object is created a second time, now bound before extensions are asked for, so the
    // lookup that finds GL_KHR_debug starts from a new context and not from the one that answered
    // with an empty set.
    ASSERT_TRUE(context.create(false, EkOpenGLCoreProfile));
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_EQ(CEkOpenGLContext::currentContext(), &context);
    EXPECT_TRUE(context.makeCurrent()) << "already current";
    EXPECT_TRUE(context.hasExtension("GL_KHR_debug"));
    EXPECT_FALSE(context.hasExtension("GL_no_such_extension"));
    const auto getString = gl<const GLubyte* (*)(GLenum)>(context, "glGetString");
    ASSERT_NE(getString, nullptr);
    int32_t major = 0;
    int32_t minor = 0;
    EXPECT_TRUE(CEkOpenGLContext::parseOpenGLVersion(
        reinterpret_cast<const char*>(getString(GL_VERSION)), &major, &minor));
    EXPECT_EQ(major, context.majorVersion());
    // The 4.5 driver has the ES commands of tables A and B itself.
    CEkOpenGLFunctions& functions = *context.functions();
    // Equal pointers show that the table holds the driver's own command and not a replacement
    // built over glClearDepth.
    EXPECT_EQ(functions.shared()->entry("glClearDepthf"), context.getProcAddress("glClearDepthf"));
    EXPECT_NE(functions.shared()->entry("glDispatchCompute"), nullptr);
    EXPECT_TRUE(functions.testFeatureBits(EkGLFeatureMultipleRenderTargets));
    // Destroyed while still current: both the engine's record and EGL's binding have to be
    // cleared.
    context.destroy();
    EXPECT_EQ(CEkOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(EkOpenGLContextEglTest, WrapAdoptsTheCurrentContextOnly)
{
    {
        // Nothing is bound on this thread yet, so there is no context to adopt. The inner scope
        // ends the log capture before the successful half of the test.
        EkLogCapture log;
        CEkOpenGLContext wrapper(true);
        EXPECT_FALSE(wrapper.create(true, 0));
        EXPECT_TRUE(log.contains("Current EGL context is invalid!"));
    }
    CEkOpenGLContext owner(true);
    ASSERT_TRUE(owner.create(false, 0));
    ASSERT_TRUE(owner.makeCurrent());
    CEkOpenGLContext wrapper(true);
    ASSERT_TRUE(wrapper.create(true, 0));
    // Equal native handles show that the wrapper adopted the bound context and did not make
    // another.
    EXPECT_EQ(static_cast<CEkOpenGLContextEgl*>(wrapper.platformContext())->nativeContext(),
              static_cast<CEkOpenGLContextEgl*>(owner.platformContext())->nativeContext());
    EXPECT_EQ(wrapper.majorVersion(), owner.majorVersion());
    EXPECT_TRUE(wrapper.makeCurrent());
    wrapper.destroy();
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT) << "a wrapper never releases";
    owner.doneCurrent();
    // The same call succeeded above; it fails now because owner has released the context, so
    // wrapping depends on what is bound at the moment of the call.
    EXPECT_FALSE(wrapper.create(true, 0));
}

// Three contexts of one group, each made and used on a thread of its own,
// as the streaming engine's source, processor and writer threads do.
TEST(EkOpenGLContextEglTest, GroupSharesObjectsAcrossThreads)
{
    CEkOpenGLContext* contexts[3] = {};
    GLuint texture = 0;
    bool seen[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Each thread is joined before the next starts, so the captured locals need no lock and
        // contexts[0] is complete when the later two name it as their share context.
        std::thread([&, i] {
            contexts[i] = new CEkOpenGLContext(true);
            contexts[i]->setShareContext(i ? contexts[0] : nullptr);
            ASSERT_TRUE(contexts[i]->create(false, EkOpenGLCoreProfile));
            ASSERT_TRUE(contexts[i]->makeCurrent());
            const CEkOpenGLContext& c = *contexts[i];
            if (i == 0) {
                // glGenTextures only reserves a name; glIsTexture answers true once the name has
                // been bound. glFinish completes the work before another context looks for the
                // texture.
                gl<void (*)(GLsizei, GLuint*)>(c, "glGenTextures")(1, &texture);
                gl<void (*)(GLenum, GLuint)>(c, "glBindTexture")(GL_TEXTURE_2D, texture);
                gl<void (*)()>(c, "glFinish")();
            }
            seen[i] = gl<GLboolean (*)(GLuint)>(c, "glIsTexture")(texture) == GL_TRUE;
            contexts[i]->doneCurrent();
        }).join();
    }
    ASSERT_NE(texture, 0u);
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    CEkOpenGLContextGroup* group = contexts[0]->group();
    EXPECT_EQ(contexts[1]->group(), group);
    EXPECT_EQ(contexts[2]->group(), group);
    // One reference for each member. The raw group pointer is read below only while at least one
    // member is still alive.
    EXPECT_EQ(group->refCount(), 3);
    delete contexts[0];
    EXPECT_EQ(group->refCount(), 2) << "the group outlives its first member";
    EXPECT_TRUE(group->contains(contexts[2]));
    delete contexts[1];
    delete contexts[2];
}

TEST(EkOpenGLContextEglTest, BindingFromAnotherThreadIsRefused)
{
    CEkOpenGLContext mine(true);
    ASSERT_TRUE(mine.create(false, 0));
    ASSERT_TRUE(mine.makeCurrent());
    CEkOpenGLContext* theirs = nullptr;
    std::thread([&] {
        // Made without the thread check, because the main thread binds it further down although a
        // worker created it.
        theirs = new CEkOpenGLContext(false);
        ASSERT_TRUE(theirs->create(false, 0));
    }).join();
    ASSERT_TRUE(theirs);

    std::thread([&] {
        // Gives the worker a binding to lose: had the refused call cleared it, currentContext()
        // would be null and not &previous.
        CEkOpenGLContext previous(false);
        ASSERT_TRUE(previous.create(false, 0));
        ASSERT_TRUE(previous.makeCurrent());
        EkLogCapture log;
        // Thread-checked: refused before EGL is asked.
        EXPECT_FALSE(mine.makeCurrent());
        EXPECT_TRUE(log.contains("Cannot make CEkOpenGLContext current in a different thread"));
        EXPECT_EQ(CEkOpenGLContext::currentContext(), &previous);
        previous.doneCurrent();
    }).join();

    // Not thread-checked but bound on the main thread: EGL refuses, and the
    // worker's previous context stays its current one.
    ASSERT_TRUE(theirs->makeCurrent());
    std::thread([&] {
        CEkOpenGLContext previous(false);
        ASSERT_TRUE(previous.create(false, 0));
        ASSERT_TRUE(previous.makeCurrent());
        EkLogCapture log;
        EXPECT_FALSE(theirs->makeCurrent());
        EXPECT_TRUE(log.contains("eglMakeCurrent() failed!"));
        EXPECT_EQ(CEkOpenGLContext::currentContext(), &previous);
        previous.doneCurrent();
    }).join();
    theirs->doneCurrent();
    mine.doneCurrent();
    delete theirs;
}

} // namespace
