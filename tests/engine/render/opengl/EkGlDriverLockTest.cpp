// Engine contexts busy on three threads at once: two draw scenes that sample
// many textures, the third writes a buffer, uploads and reads back. Whenever
// a context maps a resource or binds a texture, the software driver looks
// through every other context's scenes, which their owner frees when it
// starts the next one. The test runs in a child process that fills freed
// memory (MALLOC_PERTURB_), so that a look through a freed scene crashes
// within a second instead of once in many runs.
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/render/opengl/XraOglOverrideProcess.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSampledTextures = 64;
constexpr int kDrawsPerScene = 100;
constexpr int kUnits = 4;
constexpr int kScenesInFlight = 16;
constexpr int32_t kMovedSize = 64;
constexpr int32_t kTargetSize = 256;
constexpr int kBufferBytes = 256;
constexpr int kBufferWritesPerTrip = 1000;

const char kVertexShader[] =
    "#version 330 core\n"
    "out vec2 place;\n"
    "void main() {\n"
    "  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;\n"
    "  place = corner * 0.5 + 0.5;\n"
    "  gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";
const char kFragmentShader[] =
    "#version 330 core\n"
    "uniform sampler2D pictures[4];\n"
    "in vec2 place;\n"
    "out vec4 color;\n"
    "void main() {\n"
    "  color = texture(pictures[0], place) + texture(pictures[1], place)\n"
    "        + texture(pictures[2], place) + texture(pictures[3], place);\n"
    "}\n";

// Draws full-target triangles, each sampling four of many textures, and ends
// a scene after every hundred draws, until `stop`. Counts the scenes.
void drawScenes(const std::atomic<bool>& stop, std::atomic<int>& scenes)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    if (!context)
        return;
    const auto createShader = context.gl<PFNGLCREATESHADERPROC>("glCreateShader");
    const auto shaderSource = context.gl<PFNGLSHADERSOURCEPROC>("glShaderSource");
    const auto compileShader = context.gl<PFNGLCOMPILESHADERPROC>("glCompileShader");
    const auto attachShader = context.gl<PFNGLATTACHSHADERPROC>("glAttachShader");
    const auto program = context.gl<PFNGLCREATEPROGRAMPROC>("glCreateProgram")();
    for (const auto& [kind, text] : {std::make_pair(GLenum(GL_VERTEX_SHADER), kVertexShader),
                                     std::make_pair(GLenum(GL_FRAGMENT_SHADER), kFragmentShader)}) {
        const GLuint shader = createShader(kind);
        const GLchar* source = text;
        shaderSource(shader, 1, &source, nullptr);
        compileShader(shader);
        attachShader(program, shader);
    }
    context.gl<PFNGLLINKPROGRAMPROC>("glLinkProgram")(program);
    context.gl<PFNGLUSEPROGRAMPROC>("glUseProgram")(program);
    const auto location = context.gl<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    for (int unit = 0; unit < kUnits; ++unit)
        context.gl<PFNGLUNIFORM1IPROC>("glUniform1i")(
            location(program, ("pictures[" + std::to_string(unit) + "]").c_str()), unit);
    GLuint vertexArray = 0;
    context.gl<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays")(1, &vertexArray);
    context.gl<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray")(vertexArray);

    std::vector<CXraRef<CXraTexture>> sampled;
    for (int i = 0; i < kSampledTextures; ++i)
        sampled.push_back(
            CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {64, 64}, 1, 0)));
    const auto target = CXraRef<CXraTexture>::Adopt(context->CreateTexture(
        XraFormatRGBA8, {kTargetSize, kTargetSize}, 1, XraTextureRenderTarget));
    GLuint framebuffer = 0;
    context.gl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
    context.gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    context.gl<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D")(
        GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
        static_cast<CXraOglTexture*>(target.Get())->GetGLName(), 0);
    context.gl<PFNGLVIEWPORTPROC>("glViewport")(0, 0, kTargetSize, kTargetSize);

    const auto activeTexture = context.gl<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    const auto bindTexture = context.gl<PFNGLBINDTEXTUREPROC>("glBindTexture");
    const auto drawArrays = context.gl<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    const auto flush = context.gl<PFNGLFLUSHPROC>("glFlush");
    const auto finish = context.gl<PFNGLFINISHPROC>("glFinish");
    for (int scene = 0; !stop; ++scene) {
        for (int draw = 0; draw < kDrawsPerScene; ++draw) {
            for (int unit = 0; unit < kUnits; ++unit) {
                activeTexture(GLenum(GL_TEXTURE0 + unit));
                const int picked = (scene + draw * kUnits + unit) % kSampledTextures;
                bindTexture(GL_TEXTURE_2D,
                            static_cast<CXraOglTexture*>(sampled[picked].Get())->GetGLName());
            }
            drawArrays(GL_TRIANGLES, 0, 3);
        }
        // A few scenes in flight at most: the driver would queue many.
        (scene % kScenesInFlight == 0 ? finish : flush)();
        ++scenes;
    }
    finish();
}

// Writes a buffer many times, then uploads a picture and reads it back
// through the render API, until `stop`. Counts the round trips that returned
// the picture unchanged.
void moveData(const std::atomic<bool>& stop, std::atomic<int>& roundTrips)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    if (!context)
        return;
    GLuint buffer = 0;
    context.gl<PFNGLGENBUFFERSPROC>("glGenBuffers")(1, &buffer);
    context.gl<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_ARRAY_BUFFER, buffer);
    context.gl<PFNGLBUFFERDATAPROC>("glBufferData")(GL_ARRAY_BUFFER, kBufferBytes, nullptr,
                                                    GL_DYNAMIC_DRAW);
    const auto bufferSubData = context.gl<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
    const auto texture = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, {kMovedSize, kMovedSize}, 1, 0));
    std::vector<unsigned char> picture(kMovedSize * kMovedSize * 4);
    std::vector<unsigned char> read(picture.size());
    const uint32_t pitch = kMovedSize * 4;
    for (unsigned char value = 0; !stop; ++value) {
        std::fill(picture.begin(), picture.end(), value);
        for (int i = 0; i < kBufferWritesPerTrip; ++i)
            bufferSubData(GL_ARRAY_BUFFER, 0, kBufferBytes, picture.data());
        if (context->UploadTexture(texture.Get(), picture.data(), pitch, 0, 0, kMovedSize,
                                   kMovedSize, 0, 0) &&
            context->DownloadTexture(texture.Get(), read.data(), pitch, 0, 0, kMovedSize,
                                     kMovedSize, 0, 0) &&
            read == picture)
            ++roundTrips;
    }
}

TEST(EkGlDriverLockTest, TwoThreadsRenderAndTransferAtOnce)
{
    if (!XraOglInOverrideProcess()) {
        XraOglRunCurrentTestWithOverride("MALLOC_PERTURB_=171");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> scenes{0};
    std::atomic<int> roundTrips{0};
    std::thread drawers[] = {std::thread(drawScenes, std::cref(stop), std::ref(scenes)),
                             std::thread(drawScenes, std::cref(stop), std::ref(scenes))};
    std::thread mover(moveData, std::cref(stop), std::ref(roundTrips));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop = true;
    for (std::thread& drawer : drawers)
        drawer.join();
    mover.join();
    EXPECT_GT(scenes.load(), 1);
    EXPECT_GT(roundTrips.load(), 0);
}

} // namespace
