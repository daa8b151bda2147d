// The two kinds of warp pass: distortion moves the vertices of the grid,
// zoom bends the texture lookups of a full-frame quad.
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

namespace {

constexpr int32_t kDistortionHeaderBytes = 112; // mvp, texCoordMat
constexpr int32_t kBytesPerPoint = 48;          // vec2, vec4, vec3 at 16-byte strides

// The batch's points from `start`, padded with zero points up to `batch`.
struct SBatch {
    std::vector<float> positions, parameters, ellipses;

    SBatch(const SEkWarpMesh& mesh, size_t start, int32_t batch)
        : positions(size_t(batch) * 2), parameters(size_t(batch) * 4), ellipses(size_t(batch) * 3)
    {
        const size_t count = std::min(mesh.size() - start, size_t(batch));
        std::copy_n(mesh.positions.begin() + ptrdiff_t(start * 2), count * 2, positions.begin());
        std::copy_n(mesh.parameters.begin() + ptrdiff_t(start * 4), count * 4, parameters.begin());
        std::copy_n(mesh.ellipses.begin() + ptrdiff_t(start * 3), count * 3, ellipses.begin());
    }

    void write(CXraUniformBlockWriter& writer, int32_t batch) const
    {
        writer.WriteVec2Array(positions.data(), uint32_t(batch));
        writer.WriteVec4Array(parameters.data(), uint32_t(batch));
        writer.WriteVec3Array(ellipses.data(), uint32_t(batch));
    }
};

// Lenses work in the texture space of the pass's source, half the span of
// device coordinates, its rows the way the source stores them. The source is
// input 0 only for a first pass: intermediate frames are rendered bottom-up
// whatever the input was.
SEkWarpMesh inTextureSpace(const SEkWarpMesh& mesh, bool bottomUp)
{
    SEkWarpMesh lenses;
    for (size_t k = 0; k < mesh.size(); ++k) {
        const float* position = &mesh.positions[2 * k];
        const float* ellipse = &mesh.ellipses[3 * k];
        const float v = (position[1] + 1.0f) * 0.5f;
        const float texturePosition[2] = {(position[0] + 1.0f) * 0.5f, bottomUp ? v : 1.0f - v};
        const float textureEllipse[3] = {ellipse[0] * 0.5f, ellipse[1],
                                         bottomUp ? ellipse[2] : -ellipse[2]};
        lenses.append(texturePosition, mesh.ops[k], &mesh.parameters[4 * k], textureEllipse);
    }
    return lenses;
}

int32_t batchIndex(int32_t batch) { return batch / 10 - 1; }

bool validBatch(int32_t batch) { return batch >= 10 && batch <= 50 && batch % 10 == 0; }

} // namespace

EkResult CEkBaseWarpEffect::renderDistortionPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                                 const SEkWarpMesh& points, size_t start,
                                                 int32_t batch)
{
    if (!validBatch(batch))
        return EkOk;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    const int32_t variant = EkGpuEffectVariant(target);
    CEkGpuEffectProgram& program = m_distortionPrograms[size_t(batchIndex(batch))];
    if (!program.build(variant) || !ensureGrid())
        return EkErrGpuResource;
    const int32_t bytes = kDistortionHeaderBytes + kBytesPerPoint * batch;
    if (!ensureUniforms(bytes))
        return EkErrGpuResource;
    CXraTexture* texture = source->GetTexture();
    const SBatch values(points, start, batch);
    if (!EkWriteUniforms(m_uniforms.buffer(), 0, bytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteMat4(context->GetClipSpaceCorrectionMatrix());
            writer.WriteTransform(EkIsBottomUp(texture) ? CEkTransform() : m_textureFlip);
            values.write(writer, batch);
        }))
        return EkErrGpuResource;

    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture, m_sampler.Get()),
        SXraShaderResourceBinding::MakeUniformBufferRange(1, XraStageVertexBit, m_uniforms.buffer(),
                                                          0, bytes)};
    pass.vertices = m_gridVertices.buffer();
    pass.indices = m_gridIndices.buffer();
    pass.count = kGridIndexCount;
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}

EkResult CEkBaseWarpEffect::renderZoomPass(IEkVideoFrame* source, IEkVideoFrame* target,
                                           const SEkWarpMesh& points, size_t start, int32_t batch)
{
    if (!validBatch(batch))
        return EkOk;
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    if (!programs)
        return EkErrNullPointer;
    const int32_t variant = EkGpuEffectVariant(target);
    CEkGpuEffectProgram& program = m_zoomPrograms[size_t(batchIndex(batch))];
    if (!program.build(variant))
        return EkErrGpuResource;
    const int32_t bytes = kBytesPerPoint * batch;
    if (!ensureUniforms(bytes))
        return EkErrGpuResource;
    CXraTexture* texture = source->GetTexture();
    const SBatch values(inTextureSpace(points, EkIsBottomUp(texture)), start, batch);
    if (!EkWriteUniforms(m_uniforms.buffer(), 0, bytes,
                         [&](CXraUniformBlockWriter& writer) { values.write(writer, batch); }))
        return EkErrGpuResource;

    const CEkCommonGpuPrograms::SIdentityDrawEntry& quads =
        programs->drawIdentityTexture2D(EkCommonProgramVariant(variant));
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBufferRange(0, XraStageFragmentBit,
                                                          m_uniforms.buffer(), 0, bytes),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, m_sampler.Get())};
    pass.vertices = (EkIsBottomUp(texture) ? quads.flippedQuad : quads.quad).Get();
    pass.target = target->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    return EkRunGpuEffectPass(pass);
}
