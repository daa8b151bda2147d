// A 1080p RGBA8 copy through the common copy program beside the same draw
// with a pipeline, quad and sampler made by hand through the render API.
#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks draw the same source into the same kind of target through SCopyScene::copy, so
// they differ only in where the pipeline, quad and sampler come from.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// The GPU context with a source and a target of 1080p.
struct SCopyScene {
    // Declared before the textures, so it is destroyed after them.
    EkGpuTestContext context;
    CXraRef<CXraTexture> source;
    CXraRef<CXraTexture> target;

    SCopyScene()
    {
        // Without a context both textures stay null, so callers must test the context before
        // calling copy.
        if (!context)
            return;
        // Four floats per pixel, 1920 x 1080 x 4 = 8,294,400 in all, each 0.5.
        source = context.texture(XraFormatRGBA8, kWidth, kHeight,
                                 EkRgbaImage(size_t(kWidth) * kHeight * 4, 0.5f));
        target = CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(XraFormatRGBA8, {kWidth, kHeight}, 1, XraTextureRenderTarget));
    }

    // One copy, waited for by reading one pixel back.
    void copy(CXraGraphicsPipelineState* pipeline, CXraBuffer* quad, CXraSampler* sampler)
    {
        EkGpuTestContext::SDraw draw;
        draw.pipeline = pipeline;
        draw.bindings = {
            SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, source.Get(), sampler)};
        draw.vertices = quad;
        context.draw(target.Get(), draw);
        unsigned char pixel[4];
        context->DownloadTexture(target.Get(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
    }
};

void BM_CopyTexture1080p_Ek(benchmark::State& state)
{
    SCopyScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    // Lives across all iterations, and is destroyed before the scene and its context because it is
    // declared after them.
    CEkCommonGpuPrograms programs;
    for (auto _ : state) {
        // Fetched inside the timed loop, so the cost of getting the entry counts on this side; the
        // handmade objects are all created before their loop.
        const auto& entry = programs.copyTexture2D(0);
        scene.copy(entry.pipeline.Get(), entry.quads[0].Get(), entry.sampler.Get());
    }
}
BENCHMARK(BM_CopyTexture1080p_Ek)->Unit(benchmark::kMillisecond);

void BM_CopyTexture1080p_Hand(benchmark::State& state)
{
    SCopyScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    CXraContext* context = scene.context.get();
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::Make(XraFormatRGBA8, -1, -1, 0));
    desc.SetShaderStage(XraLoadShaderStage(
        CEkString(":/shaders/DrawIdentityTexture2DCommon.vert.xsc"), XraStageVertex, 0));
    desc.SetShaderStage(XraLoadShaderStage(CEkString(":/shaders/CopyTexture2DCommon.frag.xsc"),
                                           XraStageFragment, 0));
    SXraVertexLayout layout;
    // A vertex takes 16 bytes: two floats of position at offset 0, then two of texture coordinate
    // at offset 8.
    layout.SetBufferLayouts({SXraVertexBufferLayout{16, XraStepPerVertex, 1}});
    layout.SetAttributes({SXraVertexAttribute{XraVertexFloat2, 0, 0, 0, 0},
                          SXraVertexAttribute{XraVertexFloat2, 8, 0, 1, 0}});
    desc.SetVertexLayout(layout);
    auto pipeline =
        CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(desc));
    // Four vertices of 16 bytes make the 64 bytes, which the 16 floats uploaded below fill
    // exactly.
    auto quad =
        CXraRef<CXraBuffer>::Adopt(context->CreateBuffer(XraBufferVertex, XraBufferUpdateRare, 64));
    // Each row of four floats is x, y, u, v, in strip order. The v axis runs against y: (-1, 1)
    // takes (0, 0) and (-1, -1) takes (0, 1).
    const float vertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
    quad->UploadData(0, vertices, sizeof(vertices));
    auto sampler = CXraRef<CXraSampler>::Adopt(context->CreateSampler(SXraSamplerDesc()));
    for (auto _ : state)
        scene.copy(pipeline.Get(), quad.Get(), sampler.Get());
}
BENCHMARK(BM_CopyTexture1080p_Hand)->Unit(benchmark::kMillisecond);

} // namespace
