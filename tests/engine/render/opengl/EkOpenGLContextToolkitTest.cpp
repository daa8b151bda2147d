/*
 * Finds out whether a texture made by an engine context on a worker thread is visible to the
 * toolkit's global share context. The parent test runs this binary again for each toolkit platform
 * and compares the "toolkit" line the child prints, whose two numbers say whether the engine
 * context was made and whether the texture was seen.
 */
#include "engine/render/opengl/EkOpenGLContext.h"

#include "tests/support/EkTestProcess.h"

#include <GLES3/gl3.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Runs in a process of its own with the toolkit platform it is given: an
// engine context made on a worker thread after adopting the toolkit's global
// share context makes a texture; the toolkit's context then looks for it.
TEST(EkOpenGLContextToolkitTest, ShareInChildProcess)
{
    const char* platform = std::getenv("EK_GL_TOOLKIT_PLATFORM");
    if (!platform)
        GTEST_SKIP() << "run by SharesWithTheToolkit in a process of its own";
    // Both this variable and the attribute below must be set before QGuiApplication is
    // constructed, which is when the platform is loaded and the global share context is made.
    setenv("QT_QPA_PLATFORM", platform, 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The application keeps references to argc and argv, so they are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "toolkit-share";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    GLuint texture = 0;
    bool made = false;
    std::thread([&] {
        CEkOpenGLContext context(true);
        context.adoptGlobalShareContext();
        // On failure the lambda just returns: texture stays 0 and the line is still printed, as
        // "toolkit 0 0".
        made = context.create(false, 0) && context.makeCurrent();
        if (!made)
            return;
        using GenTextures = void (*)(GLsizei, GLuint*);
        using BindTexture = void (*)(GLenum, GLuint);
        using Finish = void (*)();
        reinterpret_cast<GenTextures>(context.getProcAddress("glGenTextures"))(1, &texture);
        reinterpret_cast<BindTexture>(context.getProcAddress("glBindTexture"))(GL_TEXTURE_2D,
                                                                               texture);
        reinterpret_cast<Finish>(context.getProcAddress("glFinish"))();
        context.doneCurrent();
    }).join();
    bool seen = false;
    if (QOpenGLContext* share = QOpenGLContext::globalShareContext()) {
        QOffscreenSurface surface;
        // The surface takes the format of the share context, since makeCurrent() needs the two to
        // be compatible.
        surface.setFormat(share->format());
        surface.create();
        if (share->makeCurrent(&surface)) {
            seen = share->functions()->glIsTexture(texture) == GL_TRUE;
            share->doneCurrent();
        }
    }
    std::printf("toolkit %d %d\n", int(made), int(seen));
}

struct SToolkitRow {
    bool underXvfb;
    const char* launch;
    const char* expected;
    const char* logLine;
};

TEST(EkOpenGLContextToolkitTest, SharesWithTheToolkit)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // The second row expects "toolkit 1 0": without an EGL handle to share with, the engine
    // context is still made, but the texture stays unknown to the toolkit.
    const SToolkitRow rows[] = {
        {true, "env QT_XCB_GL_INTEGRATION=xcb_egl EK_GL_TOOLKIT_PLATFORM=xcb", "toolkit 1 1", ""},
        {false, "env EK_GL_TOOLKIT_PLATFORM=offscreen", "toolkit 1 0",
         "The toolkit's global share context has no EGL handle: no sharing"},
    };
    for (const SToolkitRow& row : rows) {
        SCOPED_TRACE(row.launch);
        const std::string output = EkReadCommandOutput(
            (row.underXvfb ? EkUnderXvfb() : "") + row.launch + " " + self +
            " --gtest_filter=EkOpenGLContextToolkitTest.ShareInChildProcess 2>&1");
        // The trailing space matters: the expected log line contains "toolkit's", which must not
        // be taken for the result.
        const size_t line = output.find("toolkit ");
        ASSERT_NE(line, std::string::npos) << output;
        EXPECT_EQ(output.substr(line, output.find('\n', line) - line), row.expected) << output;
        EXPECT_NE(output.find(row.logLine), std::string::npos) << output;
    }
}

} // namespace
