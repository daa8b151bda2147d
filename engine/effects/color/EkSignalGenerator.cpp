/*
 * Draws the input on a fine mesh that the vertex program bends into a moving wave. InitRenderer
 * uploads the mesh once, and each render then only writes a uniform block with the wave's
 * frequency, signed time and amplitude before a single indexed draw. The mesh constants, the index
 * type and the draw's index count depend on one another and have to change together. Failure to
 * build the program gives a copy of the input and still reports success.
 */
#include "engine/effects/color/EkSignalGenerator.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <cmath>

void CEkSignalGeneratorDesc::defineParameters()
{
    defineFloatParam(ParamStartTime, 0.0, 0.0, 1000000.0);
    defineFloatParam(ParamPeriod, 0.5, 0.0, 1000000.0);
    defineFloatParam(ParamAmplitude, 0.025, 0.0, 1000000.0);
    defineFloatParam(ParamAmplitudeThresh, 0.0, 0.0, 1000000.0);
    defineBooleanParam(ParamRepeat, true);
    defineFloatParam(ParamAngle, 90.0, 0.0, 360.0);
}

namespace {

// mat3 texCoordMatrix, then frequency, time, amplitude, amplitudeThresh,
// repeat and horizontal.
constexpr int32_t kSignalGeneratorUniformBytes = 72;
// The shortest period that is not the identity.
constexpr float kMinPeriod = 1e-5f;

// The indices list separate triangles, so the topology has to be a triangle list to match
// meshIndices.
SEkGpuProgramDesc signalProgram()
{
    SEkGpuProgramDesc desc = EkGpuProgram("SignalGenerator", "CopyTexture2DCommon");
    desc.topology = XraTriangleList;
    return desc;
}

} // namespace

std::vector<float> CEkSignalGenerator::meshVertices()
{
    std::vector<float> vertices;
    // Each vertex has four floats, two for position and two for texture, so 201 x 201 vertices
    // take 161604 floats.
    vertices.reserve(size_t(kMeshSide) * size_t(kMeshSide) * 4);
    for (int32_t row = 0; row < kMeshSide; ++row)
        for (int32_t column = 0; column < kMeshSide; ++column) {
            // The factor 0.005 is one cell out of 200, so row or column 200 lands exactly on the
            // far edge; it has to change with kMeshSide.
            const float a = 0.005f * float(row);
            const float b = 0.005f * float(column);
            // The first vertex is (-1, 1) with texture coordinate (0, 1) and the last is (1, -1)
            // with (1, 0): the vertical coordinate grows towards the top.
            vertices.insert(vertices.end(), {2.0f * b - 1.0f, 1.0f - 2.0f * a, b, 1.0f - a});
        }
    return vertices;
}

std::vector<uint16_t> CEkSignalGenerator::meshIndices()
{
    std::vector<uint16_t> indices;
    indices.reserve(size_t(kIndexCount));
    for (int32_t row = 0; row + 1 < kMeshSide; ++row)
        for (int32_t column = 0; column + 1 < kMeshSide; ++column) {
            // The largest index is 201 * 201 - 1 = 40400, which fits in 16 bits. A side above 256
            // would overflow.
            const auto c = uint16_t(row * kMeshSide + column);
            // The first cell gives 0, 1, 201 and 1, 202, 201, two triangles sharing a diagonal.
            // Six indices for each of 200 x 200 cells make the 240000 of kIndexCount.
            indices.insert(indices.end(),
                           {c, uint16_t(c + 1), uint16_t(c + kMeshSide), uint16_t(c + 1),
                            uint16_t(c + kMeshSide + 1), uint16_t(c + kMeshSide)});
        }
    return indices;
}

CEkSignalGenerator::STravel CEkSignalGenerator::travel(float angle, float seconds)
{
    // The angle is cut to a whole number, so 180.7 counts as 180. Opposite directions differ only
    // in the sign of the time. Whatever is not listed, such as 45 or 360, travels like 90.
    switch (int32_t(angle)) {
    case 0:
        return {true, seconds};
    case 180:
        return {true, -seconds};
    case 270:
        return {false, -seconds};
    default:
        return {false, seconds};
    }
}

CEkSignalGenerator::CEkSignalGenerator()
    : CEkGpuPatternEffect({&m_program}), m_indices(XraBufferIndex, XraBufferUpdateRare),
      m_vertices(XraBufferVertex, XraBufferUpdateRare), m_program(signalProgram()),
      m_flipTransform(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f))
{
}

bool CEkSignalGenerator::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                    IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    const float amplitude = floatValue(settings, CEkSignalGeneratorDesc::ParamAmplitude);
    // There is no wave to draw when the period or the amplitude is practically zero, or when the
    // threshold reaches the amplitude: 0.03 against 0.025 passes the input through.
    return std::fabs(floatValue(settings, CEkSignalGeneratorDesc::ParamPeriod)) <= kMinPeriod ||
           std::fabs(amplitude) <= 1e-5f ||
           floatValue(settings, CEkSignalGeneratorDesc::ParamAmplitudeThresh) >= amplitude;
}

template <typename Value>
bool CEkSignalGenerator::uploadOnce(CEkGpuBufferHolder& holder, const std::vector<Value>& data)
{
    // A holder that already has its buffer is left alone, so trying InitRenderer again after a
    // partial failure does not upload that part twice.
    if (holder.buffer())
        return true;
    const auto bytes = int32_t(data.size() * sizeof(Value));
    if (!holder.ensureSize(bytes, false))
        return false;
    holder.buffer()->UploadData(0, data.data(), bytes);
    return true;
}

EkResult CEkSignalGenerator::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // Without its mesh the effect cannot draw; the renderer is tried again
    // on the next frame.
    if (!uploadOnce(m_indices, meshIndices()) || !uploadOnce(m_vertices, meshVertices()))
        return EkErrGpuResource;
    m_sampler = EkEffectSampler(0, XraFilterLinear, XraAddressRepeat);
    m_uniforms = makeUniformBuffer(kSignalGeneratorUniformBytes);
    return m_sampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkSignalGenerator::releaseOwnObjects()
{
    m_sampler.Reset();
    // Releasing the holders empties them, which is what makes uploadOnce fill them again for the
    // next renderer.
    m_indices.release();
    m_vertices.release();
    m_uniforms.Reset();
}

EkResult CEkSignalGenerator::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                          IEkVideoFrame* output, IEkEffectSettings* settings,
                                          IEkEffectContext*, int32_t)
{
    // The variant comes from the output, and the program is built for it here, before renderPasses
    // asks for its pipeline.
    const int32_t variant = EkGpuEffectVariant(output);
    // The effect answers success with its input copied when it cannot draw.
    if (!m_program.build(variant)) {
        EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
        return EkOk;
    }
    return renderPasses(inputs, count, output, settings, variant);
}

EkResult CEkSignalGenerator::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                          IEkEffectSettings* settings, int32_t variant)
{
    // Without a context or the common programs nothing is drawn and the output is left untouched,
    // yet the result is success.
    if (!CXraContext::GetCurrentContext() || !commonPrograms())
        return EkOk;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    CXraTexture* texture = inputs[0]->GetTexture();

    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    // The integer division drops fractions of a millisecond before the start time is subtracted. A
    // time of 2500000 microseconds with a start time of 500 gives 2 seconds; times before the
    // start give negative seconds.
    const float seconds =
        (float(timeUs / 1000) - floatValue(settings, CEkSignalGeneratorDesc::ParamStartTime)) /
        1000.0f;
    // Periods the identity test passes reach here only when a caller
    // renders without asking it: no infinite frequency.
    float period = floatValue(settings, CEkSignalGeneratorDesc::ParamPeriod);
    // The replacement is positive whatever the sign was, which caps the frequency at 100000 here.
    if (std::fabs(period) <= kMinPeriod)
        period = kMinPeriod;
    const STravel way = travel(floatValue(settings, CEkSignalGeneratorDesc::ParamAngle), seconds);
    EkWriteUniforms(
        m_uniforms.Get(), 0, kSignalGeneratorUniformBytes, [&](CXraUniformBlockWriter& writer) {
            // The writes follow the block's order: the matrix takes 48 bytes as three padded
            // columns, and the six floats after it bring the total to 72. The flip applies only
            // when the texture is not stored bottom-up, because the mesh's vertical coordinate
            // grows upwards.
            writer.WriteTransform(EkIsBottomUp(texture) ? CEkTransform() : m_flipTransform);
            writer.WriteFloat(1.0f / period);
            writer.WriteFloat(way.time);
            writer.WriteFloat(floatValue(settings, CEkSignalGeneratorDesc::ParamAmplitude));
            writer.WriteFloat(floatValue(settings, CEkSignalGeneratorDesc::ParamAmplitudeThresh));
            writer.WriteFloat(settings->GetBooleanVal(CEkSignalGeneratorDesc::ParamRepeat) ? 1.0f
                                                                                           : 0.0f);
            writer.WriteFloat(way.horizontal ? 1.0f : 0.0f);
        });

    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeTexture(0, XraStageFragmentBit, texture, m_sampler.Get()),
        SXraShaderResourceBinding::MakeUniformBuffer(1, XraStageVertexBit, m_uniforms.Get())};
    // The mesh buffers are the ones InitRenderer filled; they stay the same from frame to frame,
    // and only the uniforms change.
    pass.vertices = m_vertices.buffer();
    pass.indices = m_indices.buffer();
    pass.count = kIndexCount;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // What the bent mesh leaves uncovered shows nothing, not an old picture.
    pass.loadAction = XraLoadClear;
    // Nothing drawn without a command buffer; the effect still answers 0.
    EkRunGpuEffectPass(pass);
    return EkOk;
}
