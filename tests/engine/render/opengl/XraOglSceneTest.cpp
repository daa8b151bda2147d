// A frame rendered through recording and commit on llvmpipe, read back and
// compared with the same picture computed on the CPU.
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Pixels = std::vector<unsigned char>;

constexpr int kSourceSize = 4;
constexpr int kTargetSize = 16;
// tints[1] scales the sampled colour; the colour matrix swaps red and blue.
constexpr float kTint[3] = {1.0f, 0.5f, 0.25f};

template <typename T>
CXraRef<T> adopt(T* object)
{
    return CXraRef<T>::Adopt(object);
}

Pixels sourcePixels()
{
    Pixels pixels;
    for (int y = 0; y < kSourceSize; ++y)
        for (int x = 0; x < kSourceSize; ++x)
            pixels.insert(pixels.end(), {static_cast<unsigned char>(x * 60),
                                         static_cast<unsigned char>(y * 60 + 20),
                                         static_cast<unsigned char>(255 - x * 40), 255});
    return pixels;
}

// What the quad shader makes of the source, stretched over the target.
Pixels cpuReference()
{
    const Pixels source = sourcePixels();
    Pixels expected;
    for (int y = 0; y < kTargetSize; ++y)
        for (int x = 0; x < kTargetSize; ++x) {
            const unsigned char* s = &source[size_t(((y / 4) * kSourceSize + x / 4) * 4)];
            const float tinted[3] = {s[0] * kTint[0], s[1] * kTint[1], s[2] * kTint[2]};
            expected.insert(expected.end(), {static_cast<unsigned char>(tinted[2] + 0.5f),
                                             static_cast<unsigned char>(tinted[1] + 0.5f),
                                             static_cast<unsigned char>(tinted[0] + 0.5f), s[3]});
        }
    return expected;
}

void writeQuadBlock(CXraBuffer* buffer)
{
    CXraUniformBlockWriter writer;
    writer.WriteFloat(1.0f);
    writer.WriteVec2(0.0f, 0.0f);
    const float tints[9] = {0, 0, 0, kTint[0], kTint[1], kTint[2], 0, 0, 0};
    writer.WriteVec3Array(tints, 3);
    const float swapRedBlue[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    writer.WriteMat3(swapRedBlue);
    writer.WriteMat4(CEkMatrix4x4());
    ASSERT_EQ(writer.GetSize(), 176u);
    ASSERT_TRUE(buffer->UploadData(0, writer.GetData(), int32_t(writer.GetSize())));
}

// Renders the quad with `pipeline` and reads the target back.
Pixels renderQuad(CXraOglContext* context, CXraGraphicsPipelineState* pipeline)
{
    auto source = adopt(context->CreateTexture(XraFormatRGBA8, {kSourceSize, kSourceSize}, 1, 0));
    const Pixels sourceBytes = sourcePixels();
    context->UploadTexture(source.Get(), sourceBytes.data(), kSourceSize * 4, 0, 0, kSourceSize,
                           kSourceSize, 0, 0);
    auto environment = adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, XraTextureCubeMap));
    const unsigned char black[4] = {0, 0, 0, 255};
    for (uint32_t face = 0; face < 6; ++face)
        context->UploadTexture(environment.Get(), black, 4, 0, 0, 1, 1, face, 0);
    auto target = adopt(context->CreateTexture(XraFormatRGBA8, {kTargetSize, kTargetSize}, 1,
                                               XraTextureRenderTarget));
    auto renderTarget = adopt(CXraGraphicsRenderTarget::Create(
        SXraColorAttachment::FromTexture(target.Get()), nullptr, 0));
    renderTarget->colorLoadAction = XraLoadClear;

    auto vertices = adopt(context->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, 64));
    const float strip[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
    vertices->UploadData(0, strip, sizeof(strip));
    auto block = adopt(context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, 176));
    writeQuadBlock(block.Get());
    auto sampler = adopt(context->CreateSampler(SXraSamplerDesc()));
    const uint32_t stages = XraStageVertexBit | XraStageFragmentBit;
    auto bindings =
        adopt(context->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{
            SXraShaderResourceBinding::MakeUniformBuffer(0, stages, block.Get()),
            SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source.Get(),
                                                   sampler.Get()),
            SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, environment.Get(),
                                                   sampler.Get())}));

    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return {};
    commands->BeginGraphicsPass(renderTarget.Get(), 0);
    commands->SetGraphicsPipelineState(pipeline);
    commands->SetShaderResourceBindings(bindings.Get());
    const SXraVertexBufferBinding vertexBinding{vertices.Get(), 0};
    commands->SetVertexBuffers(&vertexBinding, 1, nullptr, 0, false);
    commands->SetViewport({0, 0, kTargetSize, kTargetSize, 0, 1});
    commands->Draw(4, 0, 1, 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();

    Pixels result(kTargetSize * kTargetSize * 4);
    context->DownloadTexture(target.Get(), result.data(), kTargetSize * 4, 0, 0, kTargetSize,
                             kTargetSize, 0, 0);
    return result;
}

void expectNear(const Pixels& actual, const Pixels& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    int differing = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        differing += std::abs(int(actual[i]) - int(expected[i])) > 1;
    EXPECT_EQ(differing, 0) << what << ": first pixel " << int(actual[0]) << " " << int(actual[1])
                            << " " << int(actual[2]) << " " << int(actual[3]) << " expected "
                            << int(expected[0]) << " " << int(expected[1]) << " "
                            << int(expected[2]) << " " << int(expected[3]);
}

TEST(XraOglSceneTest, TexturedQuadMatchesTheCpuWithRealAndEmulatedBlocks)
{
    const Pixels expected = cpuReference();
    for (const SXraOglProfile& profile : kXraOglProfiles) {
        XraOglTestContext context(profile.flags);
        ASSERT_TRUE(context) << profile.name;
        auto real = XraTestQuadPipeline(context.get());
        ASSERT_TRUE(real->IsValid()) << profile.name;
        ASSERT_FALSE(real->GetProgram()->blockBindings.empty()) << profile.name;
        expectNear(renderQuad(context.get(), real.Get()), expected, profile.name);

        const bool es = context->HasCapabilityA(4);
        const SXraShaderKey plain{XraShaderSourceGlsl, es ? 100 : 130, es ? XraShaderKeyGlslEs : 0};
        auto emulated = XraTestQuadPipeline(context.get(), plain);
        ASSERT_TRUE(emulated->IsValid()) << profile.name;
        ASSERT_FALSE(emulated->GetProgram()->emulatedUniforms.empty()) << profile.name;
        expectNear(renderQuad(context.get(), emulated.Get()), expected, profile.name);
    }
}

// The fill colour of the compute pass, as written to an 8-bit image.
constexpr float kFill[4] = {0.2f, 0.4f, 0.6f, 1.0f};

Pixels solid(int width, int height)
{
    Pixels pixels;
    for (int i = 0; i < width * height; ++i)
        for (const float channel : kFill)
            pixels.push_back(static_cast<unsigned char>(channel * 255.0f + 0.5f));
    return pixels;
}

// A compute pass fills an image through its emulated block; reading the image
// back resolves the pending writes with a barrier.
TEST(XraOglSceneTest, ComputeFillsAnImage)
{
    for (const SXraOglProfile& profile : kXraOglProfiles) {
        XraOglTestContext context(profile.flags);
        ASSERT_TRUE(context) << profile.name;
        if (!context->HasCapabilityA(30))
            continue;
        SXraComputePipelineDesc computeDesc;
        computeDesc.computeStage = XraTestStage("XraTestFill.comp.xsc", XraStageCompute);
        auto fill = adopt(context->CreateComputePipelineState(computeDesc));
        ASSERT_TRUE(fill->IsValid()) << profile.name;
        auto image = adopt(context->CreateTexture(XraFormatRGBA8, {8, 4}, 1, 0));
        auto fillBlock = adopt(context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, 64));
        CXraUniformBlockWriter writer;
        writer.WriteVec4(kFill[0], kFill[1], kFill[2], kFill[3]);
        fillBlock->UploadData(0, writer.GetData(), int32_t(writer.GetSize()));
        SXraShaderResourceBinding written;
        written.binding = 0;
        written.kind = XraBindingImageWrite;
        written.resource = image.Get();
        auto computeBindings =
            adopt(context->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{
                written, SXraShaderResourceBinding::MakeUniformBuffer(1, 0, fillBlock.Get())}));
        CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
        ASSERT_NE(commands, nullptr);
        commands->BeginComputePass();
        commands->SetComputePipelineState(fill.Get());
        commands->SetShaderResourceBindings(computeBindings.Get());
        commands->DispatchCompute(1, 1, 1);
        commands->EndComputePass();
        context->EndCommandEncoding();
        EXPECT_TRUE(context->HasIncoherentWrites(image.Get())) << profile.name;

        Pixels pixels(8 * 4 * 4);
        ASSERT_TRUE(context->DownloadTexture(image.Get(), pixels.data(), 8 * 4, 0, 0, 8, 4, 0, 0));
        expectNear(pixels, solid(8, 4), profile.name);
        EXPECT_FALSE(context->HasAnyIncoherentWrites()) << "the download waited for the writes";
    }
}

// A copy of the lower-right 2 x 3 block of the source into the upper left of
// the destination, in rows as uploaded.
TEST(XraOglSceneTest, CopyTextureMovesARegion)
{
    for (const SXraOglProfile& profile : kXraOglProfiles) {
        XraOglTestContext context(profile.flags);
        ASSERT_TRUE(context) << profile.name;
        auto source =
            adopt(context->CreateTexture(XraFormatRGBA8, {kSourceSize, kSourceSize}, 1, 0));
        const Pixels sourceBytes = sourcePixels();
        context->UploadTexture(source.Get(), sourceBytes.data(), kSourceSize * 4, 0, 0, kSourceSize,
                               kSourceSize, 0, 0);
        auto destination =
            adopt(context->CreateTexture(XraFormatRGBA8, {kSourceSize, kSourceSize}, 1, 0));
        CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
        ASSERT_NE(commands, nullptr);
        commands->BeginBlitPass();
        commands->CopyTexture(source.Get(), 0, 0, 2, 1, 2, 3, destination.Get(), 0, 0, 0, 0);
        commands->EndBlitPass();
        context->EndCommandEncoding();
        Pixels copied(2 * 3 * 4);
        ASSERT_TRUE(
            context->DownloadTexture(destination.Get(), copied.data(), 2 * 4, 0, 0, 2, 3, 0, 0));
        Pixels expected;
        for (int y = 1; y < 4; ++y)
            expected.insert(expected.end(), &sourceBytes[size_t((y * kSourceSize + 2) * 4)],
                            &sourceBytes[size_t((y * kSourceSize + 4) * 4)]);
        EXPECT_EQ(copied, expected) << profile.name;
    }
}

} // namespace
