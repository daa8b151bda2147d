/*
 * Checks version-string parsing, the record of the current context and its group, and the answers
 * of a context that was never created. No real GL context is bound: an overridden
 * createPlatformContext() supplies a fake platform whose makeCurrent() answer is set by the test,
 * while the base class keeps the record under test.
 */
#include "engine/render/opengl/EkOpenGLContext.h"

#include "engine/render/opengl/EkOpenGLContextGroup.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "tests/support/EkLogCapture.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct SVersionCase {
    const char* text;
    bool parsed;
    int32_t major;
    int32_t minor;
    const char* warnings;
};

TEST(EkOpenGLContextTest, ParsesVersionStrings)
{
    const SVersionCase cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", true, 4, 5, ""},
        {"3.1.0 Mesa 22.3.6", true, 3, 1, ""},
        {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2, ""},
        {"OpenGL ES 3.1V@415 (GIT@abc)", true, 3, 1, ""},
        {"OpenGL ES", false, -1, -1, "Unrecognised OpenGL ES version|Unrecognized OpenGL version|"},
        {"OpenGL ES 3 build", false, -1, -1,
         "Unrecognized OpenGL ES version|Unrecognized OpenGL version|"},
        {"4 Mesa", false, -1, -1, "Unrecognized OpenGL version|Unrecognized OpenGL version|"},
        {"x.2 driver", false, -1, 2, "Unrecognized OpenGL version|"},
    };
    for (const SVersionCase& c : cases) {
        SCOPED_TRACE(c.text);
        EkLogCapture log;
        // Starting at -1 shows what the parser wrote. "4 Mesa" leaves both values alone, but "x.2
        // driver" fails and still sets minor to 2, so the outputs mean nothing after a false
        // return.
        int32_t major = -1;
        int32_t minor = -1;
        EXPECT_EQ(CEkOpenGLContext::parseOpenGLVersion(c.text, &major, &minor), c.parsed);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        // Each message loses its trailing line ends and gains a "|", so one string comparison
        // covers the number, text and order of the warnings.
        std::string warnings;
        for (const std::string& message : log.messages())
            warnings += message.substr(0, message.find_last_not_of("\r\n") + 1) + "|";
        EXPECT_EQ(warnings, c.warnings);
    }
}

// A platform context whose makeCurrent answer the test chooses.
class CGrantingPlatformContext : public CEkPlatformOpenGLContext {
public:
    explicit CGrantingPlatformContext(CEkOpenGLContext* owner, bool* grant)
        : CEkPlatformOpenGLContext(owner, false), m_grant(grant)
    {
    }
    bool isOpenGLES() const override { return false; }
    // Read through the pointer at each call, so a test can change the answer after create().
    bool makeCurrent() override { return *m_grant; }
    void doneCurrent() override {}
    void* getProcAddress(const char*) const override { return nullptr; }

private:
    bool* m_grant;
};

class CGrantedContext : public CEkOpenGLContext {
public:
    CGrantedContext() : CEkOpenGLContext(true) {}
    bool grant = true;

protected:
    CEkPlatformOpenGLContext* createPlatformContext(bool, int32_t) override
    {
        // The platform context keeps a pointer into this object and must not be used after it is
        // gone.
        return new CGrantingPlatformContext(this, &grant);
    }
};

TEST(EkOpenGLContextTest, RefusedPlatformBindingKeepsThePreviousContext)
{
    CGrantedContext first;
    CGrantedContext second;
    ASSERT_TRUE(first.create(false, 0));
    ASSERT_TRUE(second.create(false, 0));
    // Contexts with no share context get separate groups; otherwise the group check after the
    // refusal could not tell first from second.
    EXPECT_NE(first.group(), second.group());
    ASSERT_TRUE(first.makeCurrent());
    second.grant = false;
    EXPECT_FALSE(second.makeCurrent());
    EXPECT_EQ(CEkOpenGLContext::currentContext(), &first);
    EXPECT_EQ(CEkOpenGLContext::currentContextGroup(), first.group());
    first.destroy();
    EXPECT_EQ(CEkOpenGLContext::currentContext(), nullptr);
}

TEST(EkOpenGLContextTest, UncreatedContextAnswersDefaults)
{
    CEkOpenGLContext context(true);
    EXPECT_FALSE(context.isValid());
    EXPECT_FALSE(context.makeCurrent());
    // A context never created reports 2.0, unlike one whose create() failed, for which the EGL
    // probe expects 0.0.
    EXPECT_EQ(context.majorVersion(), 2);
    EXPECT_EQ(context.minorVersion(), 0);
    EXPECT_EQ(context.getProcAddress("glGetString"), nullptr);
}

} // namespace
