/*
 * Draws stroke meshes over a cleared output. For each frame renderEffect gives the line
 * description to the context, builds the program variant, fetches the meshes, writes one uniform
 * block and runs one pass per mesh. The first pass clears to the background and later ones keep
 * what is there. The vertex and index buffers are shared by the meshes and stay allocated until
 * releaseRenderer.
 */
#include "engine/effects/color/EkLineStrokingEffect.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/text/lines/EkLineMeshCache.h"
#include "engine/text/lines/EkLineStrokingContext.h"

#include <algorithm>
#include <array>
#include <cmath>

// renderEffect casts its context back to this type; with any other it can only copy the input.
EkResult CEkLineStrokingEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkLineStrokingContext(this);
    return EkOk;
}

void CEkLineStrokingEffectDesc::defineParameters()
{
    defineStringParam(ParamDescFilePath, EkFxStringFile, CEkString());
    defineStringParam(ParamDescString, EkFxStringText, CEkString());
    // The default line colour has alpha 0, which leaves the strokes their own colours, over an
    // opaque white background.
    defineColorParam(ParamLineColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineColorParam(ParamBackgroundColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
    defineFloatParam(ParamLineWidthGain, 0.0, -1.0, 1.0);
}

namespace {

using StrokingDesc = CEkLineStrokingEffectDesc;

// The sum of what writeBlock writes: a matrix of 64 bytes, a colour of 16, a pair of 8 and two
// floats of 4 each. A new field has to raise it.
constexpr int32_t kLineStrokingUniformBytes = 96;
constexpr int32_t kIndexBlock = 3072;
// The fringe's width in output pixels.
constexpr float kOffsetSize = 0.75f;
// The share of "Line Width Gain" that moves the vertices.
constexpr float kWidthGainScale = 0.8f;

// The colour premultiplied, with parts that are not numbers as 0.
std::array<float, 4> premultipliedColor(IEkEffectSettings* settings, int32_t id)
{
    // An alpha that is not finite becomes 0 and so blanks the whole colour, while a bad red, green
    // or blue loses only itself.
    SEkColor color{};
    settings->GetColorVal(id, &color);
    const auto finite = [](float value) { return std::isfinite(value) ? value : 0.0f; };
    const float alpha = finite(color.alpha);
    return {finite(color.red) * alpha, finite(color.green) * alpha, finite(color.blue) * alpha,
            alpha};
}

} // namespace

int32_t CEkLineStrokingEffect::indexBufferBytes(int32_t indexCount)
{
    // Rounds up to whole blocks, then counts two bytes per index: 1 to 3072 indices give 6144
    // bytes, 3073 give 12288, and 0 gives 0.
    return (indexCount + kIndexBlock - 1) / kIndexBlock * kIndexBlock * 2;
}

CEkLineStrokingEffect::CEkLineStrokingEffect()
    : m_program([] {
          SEkGpuProgramDesc desc = EkGpuProgram("LineStroking", "LineStroking");
          // The buffer is filled with raw SEkLineVertex data, so these widths, 40 bytes in all,
          // and that struct must change together.
          desc.attributeFloats = {2, 2, 2, 4};
          desc.topology = XraTriangleList;
          desc.blend = EkPremultipliedOverBlend();
          return desc;
      }()),
      m_uniforms(XraBufferUniform, XraBufferUpdateDynamic),
      m_vertices(XraBufferVertex, XraBufferUpdateDynamic),
      m_indices(XraBufferIndex, XraBufferUpdateDynamic), m_lines(new CEkLineStrokingInstance)
{
}

// Defined here because the header only forward-declares CEkLineStrokingInstance, and unique_ptr
// needs the complete type to delete it.
CEkLineStrokingEffect::~CEkLineStrokingEffect() = default;

int32_t CEkLineStrokingEffect::vertexBufferBytes() const
{
    return m_vertices.buffer() ? m_vertices.buffer()->GetSize() : 0;
}

int32_t CEkLineStrokingEffect::indexBufferBytes() const
{
    return m_indices.buffer() ? m_indices.buffer()->GetSize() : 0;
}

// With neither a path nor a text there is nothing to stroke, so input 0 passes through and the
// background is not drawn either.
bool CEkLineStrokingEffect::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                       IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (!settings->GetStringVal(StrokingDesc::ParamDescFilePath).isEmpty() ||
        !settings->GetStringVal(StrokingDesc::ParamDescString).isEmpty())
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkLineStrokingEffect::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    // The uniform buffer has a fixed size and is made once here; the mesh buffers wait for
    // drawMesh, which knows their sizes.
    return m_uniforms.ensureSize(kLineStrokingUniformBytes, true) ? EkOk : EkErrGpuResource;
}

void CEkLineStrokingEffect::buildPipelines()
{
    // A failure here is not reported, as renderEffect builds again and copies the input if that
    // fails too.
    m_program.build(0);
}

void CEkLineStrokingEffect::releaseRenderer()
{
    // m_lines is left alone, so the line descriptions and meshes it holds do not go with the
    // renderer's objects.
    m_program.release();
    m_uniforms.release();
    m_vertices.release();
    m_indices.release();
}

const char* CEkLineStrokingEffect::effectName() const
{
    return info().name.constData();
}

EkResult CEkLineStrokingEffect::renderEffect(IEkVideoFrame** inputs, uint32_t,
                                             IEkVideoFrame* output, IEkEffectSettings* settings,
                                             IEkEffectContext* context, int32_t)
{
    IEkVideoFrame* input = inputs[0];
    // The cast also gives null for a null context, so one test covers both cases.
    auto* lines = dynamic_cast<CEkLineStrokingContext*>(context);
    if (!lines)
        return EkCopyInputAfterFailure("Line stroking has no line stroking context!", effectName(),
                                       input, output, resourceManager());
    const CEkString path = settings->GetStringVal(StrokingDesc::ParamDescFilePath);
    if (!path.isEmpty())
        lines->setLineInfoFile(m_lines.get(), path);
    else
        lines->setLineInfoString(m_lines.get(),
                                 settings->GetStringVal(StrokingDesc::ParamDescString));

    const int32_t variant = EkGpuEffectVariant(output);
    if (!m_program.build(variant))
        return EkCopyInputAfterFailure("Failed to build the program!", effectName(), input, output,
                                       resourceManager());
    // A description that could not be read draws nothing; the context has
    // said why.
    const CEkLineMeshSet* meshes = lines->meshSet();
    // This still counts as success: the frame shows the input.
    if (!meshes) {
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    // The block depends on the settings and the output size but not on a mesh, so one write serves
    // every pass of the frame.
    writeBlock(settings, output);
    // Premultiplied like the stroke colours, because the blend adds the source unscaled to what
    // the clear left.
    const auto background = premultipliedColor(settings, StrokingDesc::ParamBackgroundColor);
    // A description without strokes still gives the background.
    if (meshes->meshes().empty() &&
        EkFailed(drawMesh(nullptr, true, background.data(), output, variant)))
        return EkCopyInputAfterFailure("Line stroking could not draw!", effectName(), input, output,
                                       resourceManager());
    // Tells whether the output still lacks a picture. If the first mesh fails, the input can be
    // copied in its place; after that a copy would wipe out strokes already drawn, so only the
    // error is returned.
    bool first = true;
    for (const SEkLineMesh& mesh : meshes->meshes()) {
        if (EkFailed(drawMesh(&mesh, first, background.data(), output, variant)))
            return first ? EkCopyInputAfterFailure("Line stroking could not draw!", effectName(),
                                                   input, output, resourceManager())
                         : EkErrUnexpected; // the meshes drawn before stay
        first = false;
    }
    return EkOk;
}

void CEkLineStrokingEffect::writeBlock(IEkEffectSettings* settings, IEkVideoFrame* output)
{
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const float gain = float(settings->GetFloatVal(StrokingDesc::ParamLineWidthGain));
    const auto lineColor = premultipliedColor(settings, StrokingDesc::ParamLineColor);
    EkWriteUniforms(
        m_uniforms.buffer(), 0, kLineStrokingUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteMat4(CXraContext::GetCurrentContext()->GetClipSpaceCorrectionMatrix());
            writer.WriteVec4(lineColor[0], lineColor[1], lineColor[2], lineColor[3]);
            // Clip space is 2 units across, so this is the size of one output pixel in it: at a
            // width of 1000, 0.002.
            writer.WriteVec2(2.0f / float(rect.width), 2.0f / float(rect.height));
            // The declared range of -1 to 1 becomes -0.8 to 0.8, and a gain that is not finite
            // leaves the width unchanged.
            writer.WriteFloat(std::isfinite(gain) ? gain * kWidthGainScale : 0.0f);
            writer.WriteFloat(kOffsetSize);
        });
}

EkResult CEkLineStrokingEffect::drawMesh(const SEkLineMesh* mesh, bool clear,
                                         const float background[4], IEkVideoFrame* output,
                                         int32_t variant)
{
    // Without a mesh, room for one vertex is still requested, so that the clearing pass has a
    // vertex buffer to bind. Nothing is uploaded to it.
    const int32_t vertexBytes = mesh ? int32_t(mesh->vertices.size() * sizeof(SEkLineVertex))
                                     : int32_t(sizeof(SEkLineVertex));
    const int32_t indexCount = mesh ? int32_t(mesh->indices.size()) : 0;
    if (!m_vertices.ensureSize(vertexBytes, false) ||
        (indexCount && !m_indices.ensureSize(indexBufferBytes(indexCount), false)))
        return EkErrGpuResource;
    if (mesh) {
        m_vertices.buffer()->UploadData(0, mesh->vertices.data(), vertexBytes);
        // The upload covers just the indices in use, at two bytes each, though the buffer is
        // rounded up to whole blocks.
        if (indexCount)
            m_indices.buffer()->UploadData(0, mesh->indices.data(), indexCount * 2);
    }
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
        0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.buffer())};
    pass.vertices = m_vertices.buffer();
    // Without indices nothing is drawn: the pass only clears.
    pass.indices = indexCount ? m_indices.buffer() : nullptr;
    pass.count = indexCount;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // Keeping the contents is what lets later meshes blend over earlier ones; the clear colour set
    // below matters only for a clearing pass.
    pass.loadAction = clear ? XraLoadClear : XraLoadKeep;
    std::copy(background, background + 4, pass.clearColor);
    const EkResult drawn = EkRunGpuEffectPass(pass);
    if (EkFailed(drawn))
        ekCritical("Line stroking could not draw a mesh of %d indices! video effect=%s", indexCount,
                   effectName());
    return drawn;
}
