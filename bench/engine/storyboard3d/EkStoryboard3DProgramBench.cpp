// BM_LitSphereFrame720p: a lit, textured sphere filling most of a 1280 x 720
// frame on llvmpipe, drawn by the standard shading program from the geometry
// cache's sphere with one positional light and a 512 x 256 texture (_Ek),
// beside one full-frame EkCopyGpuVideoFrame (_Copy). Back faces are culled;
// there is no depth buffer.
#include "bench/engine/storyboard3d/EkFrameBenchRig.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/api/XraVertexLayout.h"
#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Measures drawing one lit, textured sphere against copying a full frame. The pipeline, uniform
// buffers, texture and render target are built once before timing starts; each iteration then
// encodes a single pass with one indexed draw and calls the rig's finish. Setup steps that fail
// end the benchmark with an error message where they are checked. Objects returned by the
// context's Create calls go through adopt, which hands the raw pointer to a CXraRef, and these
// references last until the benchmark returns.
template <typename T>
CXraRef<T> adopt(T* object)
{
    return CXraRef<T>::Adopt(object);
}

// Copies the written bytes into a zero-filled block of the full size, so any tail the writer did
// not reach is defined. The writer must not hold more than size bytes. Returns an empty reference
// if the buffer cannot be created.
CXraRef<CXraBuffer> uniformBuffer(CXraContext* context, const CXraUniformBlockWriter& writer,
                                  int32_t size)
{
    std::vector<unsigned char> bytes(size_t(size), 0);
    std::memcpy(bytes.data(), writer.GetData(), writer.GetSize());
    auto buffer = adopt(context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, size));
    if (buffer)
        buffer->UploadData(0, bytes.data(), size);
    return buffer;
}

void BM_LitSphereFrame720p_Ek(benchmark::State& state)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    CXraContext* context = rig.gl.get();
    CEk3DGeometryCache cache;
    SEk3DVertexBufferDescriptor sphere;
    CEkMatrix4x4 model;
    // The draw below is indexed, so a sphere without an index buffer is refused along with a
    // failed lookup.
    if (!cache.getSphere(1.1f, sphere, model) || !sphere.indexed)
        return state.SkipWithError("no sphere");

    const auto kind = EkStoryboard3DProgramKind::StandardShading;
    const SEkStoryboard3DProgramInfo& info = EkStoryboard3DProgramInfo(kind);
    SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::MakeFromList({0}, -1, -1, 0));
    desc.SetShaderStage(XraLoadShaderStage(CEkString(info.vertexStage), XraStageVertex, 0));
    desc.SetShaderStage(XraLoadShaderStage(CEkString(info.fragmentStage), XraStageFragment, 0));
    desc.SetVertexLayout(EkStoryboard3DVertexLayout(kind));
    desc.primitiveTopology = int32_t(sphere.topology);
    // Without a depth buffer nothing else would stop the far half of the sphere from being painted
    // over the near half.
    desc.cullMode = XraCullBack;
    auto pipeline = adopt(context->CreateGraphicsPipelineState(desc));
    if (!pipeline || !pipeline->IsValid())
        return state.SkipWithError("no pipeline");

    CEkMatrix4x4 modelView;
    modelView.translate(0, 0, -3);
    modelView.rotate(30, 0, 1, 0);
    // Multiplied in last, so the cache's own matrix acts on the vertices first, followed by the 30
    // degree turn and the shift 3 units down the negative z axis.
    modelView *= model;
    CEkMatrix4x4 projection;
    projection.perspective(45, 1280.0f / 720.0f, 0.5f, 10);
    // The writers carry no field names, so the order and type of the calls must follow the uniform
    // blocks that the shader stages declare.
    CXraUniformBlockWriter vertex;
    vertex.WriteMat4(modelView);
    const CEkMatrix3x3 normalMatrix = modelView.normalMatrix();
    vertex.WriteMat3(&normalMatrix.m[0][0]);
    vertex.WriteMat4(projection);
    const CEkMatrix3x3 identity;
    vertex.WriteMat3(&identity.m[0][0]);
    CXraUniformBlockWriter normalSign;
    normalSign.WriteFloat(1);
    CXraUniformBlockWriter fragment;
    for (const float gray : {0.0f, 0.8f, 0.4f, 0.1f})
        fragment.WriteVec3(gray, gray, gray);
    for (const float value : {16.0f, 1.0f, 1.0f})
        fragment.WriteFloat(value);
    fragment.WriteInt(1);
    fragment.WriteIVec3(1, 0, 0);
    // The arrays hold three lights of three floats each. Only the first light is filled in; the
    // elements left out of the initialiser are zero.
    const float colors[9] = {1, 1, 1};
    const float positions[9] = {1, 1, -1};
    const float directions[9] = {0, 0, -1};
    const float attenuations[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    for (const float* values : {colors, positions, directions, attenuations})
        fragment.WriteVec3Array(values, 3);
    fragment.WriteInt(0);

    std::vector<CXraRef<CXraBuffer>> blocks;
    std::vector<SXraShaderResourceBinding> bindings;
    // Matched to info.blocks by position, so the order must be the same and the program may
    // declare at most three blocks.
    const CXraUniformBlockWriter* writers[] = {&vertex, &normalSign, &fragment};
    for (size_t i = 0; i < info.blocks.size(); ++i) {
        const SEkStoryboard3DUniformBlock& block = info.blocks[i];
        // The bindings store raw pointers, while this vector holds the references that keep the
        // buffers alive.
        blocks.push_back(uniformBuffer(context, *writers[i], block.bufferSize()));
        bindings.push_back(SXraShaderResourceBinding::MakeUniformBuffer(block.binding, block.stages,
                                                                        blocks.back().Get()));
    }
    std::vector<unsigned char> texels(512 * 256 * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(i * 7 / 13);
    auto texture = adopt(context->CreateTexture(XraFormatRGBA8, {512, 256}, 1, 0));
    context->UploadTexture(texture.Get(), texels.data(), 512 * 4, 0, 0, 512, 256, 0, 0);
    SXraSamplerDesc linear;
    linear.minFilter = linear.magFilter = XraFilterLinear;
    auto sampler = adopt(context->CreateSampler(linear));
    // Each sampler slot of the program gets the same texture, so none is left without a binding.
    for (const SEkStoryboard3DSampler& slot : info.samplers)
        bindings.push_back(SXraShaderResourceBinding::MakeTexture(slot.binding, XraStageFragmentBit,
                                                                  texture.Get(), sampler.Get()));
    auto resources = adopt(context->CreateShaderResourceBindings(bindings));

    CXraTexture* target = rig.output->GetTexture();
    auto renderTarget = adopt(
        CXraGraphicsRenderTarget::Create(SXraColorAttachment::FromTexture(target), nullptr, 0));
    // Each pass starts from a cleared target, so no iteration depends on the image left by the one
    // before.
    renderTarget->colorLoadAction = XraLoadClear;
    // The stream order must match the vertex layout set on the pipeline: positions with normals
    // first, then texture coordinates.
    const SXraVertexBufferBinding streams[] = {{sphere.positionNormalBuffer.Get(), 0},
                                               {sphere.texCoordBuffer.Get(), 0}};
    for (auto _ : state) {
        CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
        if (!commands)
            return state.SkipWithError("encoding refused");
        commands->BeginGraphicsPass(renderTarget.Get(), 0);
        commands->SetViewport({0, 0, 1280, 720, 0, 1});
        commands->SetGraphicsPipelineState(pipeline.Get());
        commands->SetShaderResourceBindings(resources.Get());
        commands->SetVertexBuffers(streams, 2, sphere.indexBuffer.Get(), 0,
                                   sphere.indexType == IndexUInt32);
        commands->DrawIndexed(int32_t(sphere.indexCount), 0, 0, 1, 0);
        commands->EndGraphicsPass();
        context->EndCommandEncoding();
        // Called inside the timed loop, so its cost is part of each measured frame.
        rig.finish(target);
    }
    // Three indices are counted per triangle, which holds for a triangle list.
    state.counters["triangles"] = double(sphere.indexCount / 3);
}
BENCHMARK(BM_LitSphereFrame720p_Ek)->Unit(benchmark::kMillisecond);

void BM_LitSphereFrame720p_Copy(benchmark::State& state)
{
    EkRunFullFrameCopyBench(state);
}
BENCHMARK(BM_LitSphereFrame720p_Copy)->Unit(benchmark::kMillisecond);

} // namespace
