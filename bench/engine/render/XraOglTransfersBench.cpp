// The OpenGL back end's transfers beside the same GL calls made directly
// through the same function table; the shared main prints the ratios:
//   BM_Upload1080p: an aligned 1920x1080 RGBA8 UploadTexture (_Ek) beside
//     glTexSubImage2D (_GL);
//   BM_Download1080p: DownloadTexture (_Ek) beside glReadPixels (_GL);
//   BM_UploadUnaligned1080p: an upload whose stride GL cannot describe, so
//     one repacking copy (_Ek), beside the aligned glTexSubImage2D (_GL);
//   BM_Commit10000Writes: committing 10,000 queued 16-byte writes to one
//     static buffer (_Ek, queueing not timed) beside 10,000 glBufferSubData (_GL);
//   BM_UniformBlock: a block written through a mapped uniform writer (_Ek)
//     beside hand-written stores of the same layout (_HandStores).
// The "scratch" counter shows the bytes of the context's repacking buffer.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Measures the engine's texture, buffer and uniform-block transfers against direct GL calls or
// plain stores. Each GL benchmark makes its own test context and is skipped when there is none;
// the direct versions take their functions from that context's table and set the GL state once
// before the timed loop. Both sides of a texture pair use textures made by the same helper, so
// they differ only in the path the pixels take. The uniform-block pair needs no context and works
// on ordinary heap memory.
constexpr uint32_t kTransferWidth = 1920;
constexpr uint32_t kTransferHeight = 1080;
// Rows without padding: 1920 * 4 = 7680 bytes, so a frame takes 7680 * 1080 = 8,294,400 bytes.
constexpr uint32_t kStride = kTransferWidth * 4;
constexpr int kTransferWrites = 10000;
constexpr int32_t kWriteBytes = 16;

CXraRef<CXraTexture> frameTexture(CXraContext* context)
{
    return CXraRef<CXraTexture>::Adopt(context->CreateTexture(
        XraFormatRGBA8, {int32_t(kTransferWidth), int32_t(kTransferHeight)}, 1, 0));
}

GLuint nameOf(const CXraRef<CXraTexture>& texture)
{
    // The cast is unchecked; it holds because the textures here are created by an OpenGL context.
    return static_cast<CXraOglTexture*>(texture.Get())->GetGLName();
}

void BM_Upload1080p_Ek(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    // Declared after the context, so it is destroyed before it and the texture is released while
    // the context still exists.
    auto texture = frameTexture(bench.get());
    std::vector<unsigned char> pixels(kStride * kTransferHeight, 77);
    for (auto _ : state)
        bench->UploadTexture(texture.Get(), pixels.data(), kStride, 0, 0, kTransferWidth,
                             kTransferHeight, 0, 0);
    state.counters["scratch"] = bench->GetScratchBufferSize();
}
BENCHMARK(BM_Upload1080p_Ek)->Unit(benchmark::kMicrosecond);

// Baseline for both upload benchmarks, so the aligned and the unaligned engine upload are measured
// against the same aligned call.
void uploadDirectly(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    auto texture = frameTexture(bench.get());
    std::vector<unsigned char> pixels(kStride * kTransferHeight, 77);
    const SXraOglFunctions& gl = bench->GetGL();
    // Bound once, as nothing in the loop changes the binding and every glTexSubImage2D goes to the
    // bound texture.
    gl.BindTexture(GL_TEXTURE_2D, nameOf(texture));
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length 0 makes GL take the upload width as the row, 1920 pixels or 7680 bytes. That is
    // already a multiple of the alignment 4, so GL's row step equals kStride.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // No glFinish follows here or in the engine's loop, so both time the calls and not the end of
    // any work the driver defers.
    for (auto _ : state)
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTransferWidth, kTransferHeight, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.data());
}

void BM_Upload1080p_GL(benchmark::State& state)
{
    uploadDirectly(state);
}
BENCHMARK(BM_Upload1080p_GL)->Unit(benchmark::kMicrosecond);

void BM_UploadUnaligned1080p_Ek(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    auto texture = frameTexture(bench.get());
    // Two bytes past the row: no alignment or row length describes it.
    constexpr uint32_t stride = kStride + 2;
    // A row step of 7682 bytes would be 1920.5 pixels, which a row length cannot hold, and 7680 is
    // a multiple of 8, so no unpack alignment adds the two bytes. The buffer holds 1080 full
    // steps, 8,296,560 bytes.
    std::vector<unsigned char> pixels(stride * kTransferHeight, 77);
    for (auto _ : state)
        bench->UploadTexture(texture.Get(), pixels.data(), stride, 0, 0, kTransferWidth,
                             kTransferHeight, 0, 0);
    state.counters["scratch"] = bench->GetScratchBufferSize();
}
BENCHMARK(BM_UploadUnaligned1080p_Ek)->Unit(benchmark::kMicrosecond);

void BM_UploadUnaligned1080p_GL(benchmark::State& state)
{
    uploadDirectly(state);
}
BENCHMARK(BM_UploadUnaligned1080p_GL)->Unit(benchmark::kMicrosecond);

void BM_Download1080p_Ek(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    auto texture = frameTexture(bench.get());
    std::vector<unsigned char> pixels(kStride * kTransferHeight);
    for (auto _ : state)
        bench->DownloadTexture(texture.Get(), pixels.data(), kStride, 0, 0, kTransferWidth,
                               kTransferHeight, 0, 0);
    state.counters["scratch"] = bench->GetScratchBufferSize();
}
BENCHMARK(BM_Download1080p_Ek)->Unit(benchmark::kMicrosecond);

void BM_Download1080p_GL(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    auto texture = frameTexture(bench.get());
    std::vector<unsigned char> pixels(kStride * kTransferHeight);
    const SXraOglFunctions& gl = bench->GetGL();
    // Attaches the texture to whichever framebuffer is bound for reading. GL refuses this on the
    // default framebuffer, so the call depends on the context having left a framebuffer object
    // bound.
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            nameOf(texture), 0);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    // The pack state mirrors the unpack state of the uploads: rows of 7680 bytes, written without
    // gaps.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Reading into client memory returns only once the pixels are there, so each iteration
    // includes the wait for them.
    for (auto _ : state)
        gl.ReadPixels(0, 0, kTransferWidth, kTransferHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                      pixels.data());
}
BENCHMARK(BM_Download1080p_GL)->Unit(benchmark::kMicrosecond);

void BM_Commit10000Writes_Ek(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    auto buffer = CXraRef<CXraBuffer>::Adopt(
        bench->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, kTransferWrites * kWriteBytes));
    const std::vector<unsigned char> bytes(kWriteBytes, 5);
    for (auto _ : state) {
        // The queue has to be filled again for each commit, so this is done with the clock
        // stopped.
        state.PauseTiming();
        // The writes lie end to end without overlap: the last starts at 9999 * 16 = 159,984 and
        // ends at 160,000, the size of the buffer.
        for (int i = 0; i < kTransferWrites; ++i)
            buffer->UploadData(i * kWriteBytes, bytes.data(), kWriteBytes);
        state.ResumeTiming();
        bench->CommitBufferUploads();
    }
}
BENCHMARK(BM_Commit10000Writes_Ek)->Unit(benchmark::kMicrosecond);

void BM_Commit10000Writes_GL(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    const SXraOglFunctions& gl = bench->GetGL();
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    gl.BindBuffer(GL_ARRAY_BUFFER, name);
    gl.BufferData(GL_ARRAY_BUFFER, kTransferWrites * kWriteBytes, nullptr, GL_STATIC_DRAW);
    // Every write reads from a heap block of its own, not from one shared array of 16 bytes.
    std::vector<std::vector<unsigned char>> staged(kTransferWrites,
                                                   std::vector<unsigned char>(kWriteBytes, 5));
    for (auto _ : state) {
        // Part of the timed work, but only one bind for 10,000 writes.
        gl.BindBuffer(GL_ARRAY_BUFFER, name);
        for (int i = 0; i < kTransferWrites; ++i)
            gl.BufferSubData(GL_ARRAY_BUFFER, i * kWriteBytes, kWriteBytes,
                             staged[size_t(i)].data());
    }
    // The raw name has no owning object, so it is deleted by hand while the context is still
    // alive.
    gl.DeleteBuffers(1, &name);
}
BENCHMARK(BM_Commit10000Writes_GL)->Unit(benchmark::kMicrosecond);

// A typical effect block: a float, a vec2, a vec3, a mat3 and a mat4.
constexpr int kBlocks = 1000;
// The float takes bytes 0 to 4, the vec2 8 to 16, the vec3 16 to 28, the mat3 three 16-byte
// columns from 32 to 80, and the mat4 80 to 144. As 144 is a multiple of 16, blocks laid end to
// end keep this alignment relative to the first.
constexpr size_t kBlockBytes = 144;

void BM_UniformBlock_Ek(benchmark::State& state)
{
    std::vector<unsigned char> memory(kBlocks * kBlockBytes);
    const CEkMatrix4x4 matrix;
    const float mat3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) {
            // A new writer for each block starts again at the block's first byte; block 2 begins
            // at byte 288.
            CXraUniformBlockWriter writer(memory.data() + i * kBlockBytes);
            // The calls carry no offsets, so their order decides where each value lands and must
            // stay that of the hand-written stores.
            writer.WriteFloat(float(i));
            writer.WriteVec2(1, 2);
            writer.WriteVec3(3, 4, 5);
            writer.WriteMat3(mat3);
            writer.WriteMat4(matrix);
        }
        benchmark::DoNotOptimize(memory.data());
        // Makes the compiler treat the blocks as read, so that it cannot discard stores that the
        // next iteration overwrites.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UniformBlock_Ek);

void BM_UniformBlock_HandStores(benchmark::State& state)
{
    std::vector<unsigned char> memory(kBlocks * kBlockBytes);
    const CEkMatrix4x4 matrix;
    const float mat3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) {
            unsigned char* block = memory.data() + i * kBlockBytes;
            const float scalar = float(i);
            const float vec2[2] = {1, 2};
            const float vec3[3] = {3, 4, 5};
            std::memcpy(block, &scalar, 4);
            // Starts at 8, not 4, because a vec2 is aligned to eight bytes; bytes 4 to 8 stay
            // unwritten.
            std::memcpy(block + 8, vec2, 8);
            std::memcpy(block + 16, vec3, 12);
            // The source columns are packed by three floats while the block's columns are 16 bytes
            // apart: column 1 goes from mat3 + 3 to block + 48. The last four bytes of each column
            // are padding and are not written.
            for (int column = 0; column < 3; ++column)
                std::memcpy(block + 32 + 16 * column, mat3 + 3 * column, 12);
            std::memcpy(block + 80, matrix.constData(), 64);
        }
        benchmark::DoNotOptimize(memory.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UniformBlock_HandStores);

} // namespace
