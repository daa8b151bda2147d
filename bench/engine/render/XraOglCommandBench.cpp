// Recording and committing draws beside the same draws made directly; the
// shared main prints the ratio:
//   BM_Draws/N: one frame of N (10,000 and 100) four-vertex draws of one cached quad
//     pipeline on a 16x16 target, recorded and committed (_Ek), beside
//     N glDrawArrays on the state the engine left (_GL); both end with
//     glFinish.
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

template <typename T>
CXraRef<T> adopt(T* object)
{
    return CXraRef<T>::Adopt(object);
}

// The quad's pipeline, target, buffers and bindings on one context.
struct SQuadFrame {
    explicit SQuadFrame(CXraOglContext* context)
        : pipeline(XraTestQuadPipeline(context)),
          texture(
              adopt(context->CreateTexture(XraFormatRGBA8, {16, 16}, 1, XraTextureRenderTarget))),
          source(adopt(context->CreateTexture(XraFormatRGBA8, {4, 4}, 1, 0))),
          environment(adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, XraTextureCubeMap))),
          target(adopt(CXraGraphicsRenderTarget::Create(
              SXraColorAttachment::FromTexture(texture.Get()), nullptr, 0))),
          vertices(adopt(context->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, 64))),
          block(adopt(context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, 176))),
          sampler(adopt(context->CreateSampler(SXraSamplerDesc())))
    {
        const float strip[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};
        vertices->UploadData(0, strip, sizeof(strip));
        bindings =
            adopt(context->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{
                SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, block.Get()),
                SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source.Get(),
                                                       sampler.Get()),
                SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, environment.Get(),
                                                       sampler.Get())}));
    }

    void Render(CXraOglContext* context, int draws) const
    {
        CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
        commands->BeginGraphicsPass(target.Get(), 0);
        commands->SetGraphicsPipelineState(pipeline.Get());
        commands->SetShaderResourceBindings(bindings.Get());
        const SXraVertexBufferBinding binding{vertices.Get(), 0};
        commands->SetVertexBuffers(&binding, 1, nullptr, 0, false);
        commands->SetViewport({0, 0, 16, 16, 0, 1});
        for (int i = 0; i < draws; ++i)
            commands->Draw(4, 0, 1, 0);
        commands->EndGraphicsPass();
        context->EndCommandEncoding();
    }

    CXraRef<CXraOglGraphicsPipelineState> pipeline;
    CXraRef<CXraTexture> texture, source, environment;
    CXraRef<CXraGraphicsRenderTarget> target;
    CXraRef<CXraBuffer> vertices, block;
    CXraRef<CXraSampler> sampler;
    CXraRef<CXraShaderResourceBindings> bindings;
};

// Runs `side` with the frame on a core-profile context, or skips.
template <typename Side>
void withQuadFrame(benchmark::State& state, const Side& side)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    const SQuadFrame frame(bench.get());
    if (!frame.pipeline->IsValid())
        return state.SkipWithError("no pipeline");
    side(bench, frame);
}

void BM_Draws_Ek(benchmark::State& state)
{
    withQuadFrame(state, [&state](XraOglTestContext& bench, const SQuadFrame& frame) {
        for (auto _ : state) {
            frame.Render(bench.get(), int(state.range(0)));
            bench->GetGL().Finish();
        }
    });
}
BENCHMARK(BM_Draws_Ek)->Arg(10000)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Draws_GL(benchmark::State& state)
{
    withQuadFrame(state, [&state](XraOglTestContext& bench, const SQuadFrame& frame) {
        // One engine frame of a single draw leaves every binding in place.
        frame.Render(bench.get(), 1);
        const auto drawArrays = bench.gl<PFNGLDRAWARRAYSPROC>("glDrawArrays");
        for (auto _ : state) {
            for (int64_t i = 0; i < state.range(0); ++i)
                drawArrays(GL_TRIANGLE_STRIP, 0, 4);
            bench->GetGL().Finish();
        }
    });
}
BENCHMARK(BM_Draws_GL)->Arg(10000)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
