// A context that samples textures another context makes and deletes, and
// downloads what it drew, as the export's writer does with the processor's
// frames (a resize, a conversion, a download): the deleted textures' storage
// must not stay with the reader.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSyncObject.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <GLES3/gl31.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Bytes the C allocator has handed out and not had back, mapped blocks
// included: where the driver keeps texture storage.
int64_t allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
}

// Turns between the two threads: each waits for the other's step.
class Turns {
public:
    void pass(int to)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_turn = to;
        m_changed.notify_all();
    }
    void await(int turn)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_turn == turn; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_turn = 0;
};

// Draws a source texture over the whole of a target with raw GL, on the
// current context, leaving the engine context's own framebuffers bound.
class SamplingPass {
public:
    explicit SamplingPass(XraOglTestContext& context) : m_context(context)
    {
        const char* vertex = "#version 330 core\n"
                             "out vec2 place;\n"
                             "void main() {\n"
                             "    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
                             "    place = corner;\n"
                             "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
                             "}\n";
        const char* fragment = "#version 330 core\n"
                               "in vec2 place;\n"
                               "uniform sampler2D source;\n"
                               "out vec4 color;\n"
                               "void main() { color = texture(source, place); }\n";
        m_program = gl<GLuint (*)()>("glCreateProgram")();
        for (const auto& [kind, text] : {std::make_pair(GLenum(GL_VERTEX_SHADER), vertex),
                                         std::make_pair(GLenum(GL_FRAGMENT_SHADER), fragment)}) {
            const GLuint shader = gl<GLuint (*)(GLenum)>("glCreateShader")(kind);
            gl<void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*)>("glShaderSource")(
                shader, 1, &text, nullptr);
            gl<void (*)(GLuint)>("glCompileShader")(shader);
            gl<void (*)(GLuint, GLuint)>("glAttachShader")(m_program, shader);
            gl<void (*)(GLuint)>("glDeleteShader")(shader);
        }
        gl<void (*)(GLuint)>("glLinkProgram")(m_program);
        gl<void (*)(GLsizei, GLuint*)>("glGenVertexArrays")(1, &m_vertexArray);
        gl<void (*)(GLsizei, GLuint*)>("glGenFramebuffers")(1, &m_framebuffer);
    }
    ~SamplingPass()
    {
        gl<void (*)(GLsizei, const GLuint*)>("glDeleteFramebuffers")(1, &m_framebuffer);
        gl<void (*)(GLsizei, const GLuint*)>("glDeleteVertexArrays")(1, &m_vertexArray);
        gl<void (*)(GLuint)>("glDeleteProgram")(m_program);
    }

    void draw(CXraTexture* source, CXraTexture* target)
    {
        const auto bindFramebuffer = gl<void (*)(GLenum, GLuint)>("glBindFramebuffer");
        const auto bindTexture = gl<void (*)(GLenum, GLuint)>("glBindTexture");
        GLint drawBinding = 0, readBinding = 0;
        gl<void (*)(GLenum, GLint*)>("glGetIntegerv")(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
        gl<void (*)(GLenum, GLint*)>("glGetIntegerv")(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
        bindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
        gl<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D")(
            GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name(target), 0);
        const SXraSize size = target->GetSize();
        gl<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport")(0, 0, size.width, size.height);
        gl<void (*)(GLuint)>("glUseProgram")(m_program);
        gl<void (*)(GLuint)>("glBindVertexArray")(m_vertexArray);
        gl<void (*)(GLenum)>("glActiveTexture")(GL_TEXTURE0);
        bindTexture(GL_TEXTURE_2D, name(source));
        gl<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays")(GL_TRIANGLE_STRIP, 0, 4);
        bindTexture(GL_TEXTURE_2D, 0);
        gl<void (*)(GLuint)>("glBindVertexArray")(0);
        gl<void (*)(GLuint)>("glUseProgram")(0);
        gl<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D")(
            GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawBinding));
        bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
        m_context->GetStateCache().InvalidateAll();
    }

private:
    template <typename Function>
    CEkGlEntry<Function> gl(const char* name)
    {
        return m_context.gl<Function>(name);
    }
    static GLuint name(CXraTexture* texture)
    {
        return static_cast<CXraOglTexture*>(texture)->GetGLName();
    }

    XraOglTestContext& m_context;
    GLuint m_program = 0;
    GLuint m_vertexArray = 0;
    GLuint m_framebuffer = 0;
};

TEST(XraOglForeignTextureTest, AReaderThatDownloadsKeepsNothingOfTheTexturesItSampled)
{
    constexpr int kFrames = 40;
    constexpr int kSettled = 8;
    constexpr SXraSize kFrameSize{1920, 1080};
    constexpr int64_t kFrameBytes = int64_t(kFrameSize.width) * kFrameSize.height * 4;
    enum { kProducer, kReader };

    XraOglTestContext producer(EkOpenGLCoreProfile);
    ASSERT_TRUE(producer);
    Turns turns;
    CXraRef<CXraTexture> frame;
    std::vector<unsigned char> read(16 * 16 * 4);
    int downloads = 0;
    int corners = 0;
    // The reader keeps its context current throughout, as an engine thread
    // does: nothing but its own calls can flush it.
    std::thread reader([&] {
        XraOglTestContext context(EkOpenGLCoreProfile, nullptr, &producer.glContext());
        std::unique_ptr<SamplingPass> pass;
        CXraRef<CXraTexture> resized, target;
        if (context) {
            pass = std::make_unique<SamplingPass>(context);
            resized =
                CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {64, 64}, 1, 0));
            target =
                CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {16, 16}, 1, 0));
        }
        for (int i = 0; i < kFrames; ++i) {
            turns.await(kReader);
            if (target && frame && frame->WaitSyncObject(CXraSyncObject::kWaitForever)) {
                // Resized, then converted from the reader's own texture.
                pass->draw(frame.Get(), resized.Get());
                pass->draw(resized.Get(), target.Get());
                downloads +=
                    context->DownloadTexture(target.Get(), read.data(), 16 * 4, 0, 0, 16, 16, 0, 0);
                corners += read[0] == 255 && read[1] == 0 && read[2] == 255;
            }
            turns.pass(kProducer);
        }
        // Ending the context would free whatever it kept: it lives until
        // the producer has measured.
        turns.await(kReader);
    });
    int64_t settled = 0;
    for (int i = 0; i < kFrames; ++i) {
        if (i == kSettled)
            settled = allocatedBytes();
        frame =
            CXraRef<CXraTexture>::Adopt(producer->CreateTexture(XraFormatRGBA8, kFrameSize, 1, 0));
        // Failures are only counted here: the reader waits for every turn.
        if (frame) {
            EXPECT_TRUE(producer->ClearTexture(frame.Get(), {1, 0, 1, 1}, 0, 0, 0, 0, 0, 0));
            frame->AttachSyncObject(nullptr);
        }
        turns.pass(kReader);
        turns.await(kProducer);
        // Deleted by the context that made it, after the reader has drawn it.
        frame.Reset();
    }
    // Kept storage would grow by a frame for each one read after settling.
    const int64_t growth = allocatedBytes() - settled;
    turns.pass(kReader);
    reader.join();
    EXPECT_EQ(downloads, kFrames);
    EXPECT_EQ(corners, kFrames);
    EXPECT_LT(growth, 4 * kFrameBytes);
}

} // namespace
