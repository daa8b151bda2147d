/*
 * Maps the input through a colour table in one draw, weighted by an intensity. renderPasses asks
 * table() for the table, which loads it on the first use of a path and then serves it from a
 * cache. The kind of table picks one of three programs, and each program has its own uniform
 * buffer, filled just before the draw. Without a usable table, or when the draw fails, the input
 * is copied to the output instead.
 */
#include "engine/effects/color/EkLut.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"

namespace {

// Byte sizes of the three uniform blocks, at 4 bytes per float written in renderPasses: three, two
// and four floats. A value added there needs its size raised here.
constexpr int32_t kStripUniformBytes = 12;
constexpr int32_t kShapedStripUniformBytes = 8;
constexpr int32_t kTilesUniformBytes = 16;

SEkGpuProgramDesc lutProgram(const char* fragment, const char* halfFloatFragment)
{
    SEkGpuProgramDesc desc;
    desc.fragment = fragment;
    desc.halfFloatFragment = halfFloatFragment;
    return desc;
}

} // namespace

void CEkLutDesc::defineParameters()
{
    defineStringParam(ParamDataFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamIntensity, 1.0, 0.0, 4.0);
}

// Bases are initialised before members, so the base receives the addresses of programs that are
// not constructed yet.
CEkLut::CEkLut()
    : CEkGpuPatternEffect({&m_stripProgram, &m_shapedStripProgram, &m_tilesProgram}),
      m_stripProgram(lutProgram("3Dlut", "3Dlut16F")),
      m_shapedStripProgram(lutProgram("3Dlut2", "3Dlut16F2")),
      m_tilesProgram(lutProgram("3Dlut3", "3Dlut16F3"))
{
}

bool CEkLut::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings, IEkEffectContext*,
                        int32_t, uint32_t* inputIndex)
{
    // An empty path or an intensity below 0.001 leaves the picture as it is, so input 0 stands in
    // for the result. From 0.001 up the effect renders, even if the file then proves unreadable.
    if (!settings->GetStringVal(CEkLutDesc::ParamDataFilePath).isEmpty() &&
        floatValue(settings, CEkLutDesc::ParamIntensity) >= 0.001f)
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkLut::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // The uniform buffers are made nowhere else, so after releaseOwnObjects this method must run
    // again before renderPasses.
    m_stripUniforms = makeUniformBuffer(kStripUniformBytes);
    m_shapedStripUniforms = makeUniformBuffer(kShapedStripUniformBytes);
    m_tilesUniforms = makeUniformBuffer(kTilesUniformBytes);
    // These two samplers are made early so that a failure shows here. The linear one of slot 0 and
    // the nearest one of slot 2 wait for their first use.
    return sampler(0, false) && sampler(1, true) && m_stripUniforms && m_shapedStripUniforms &&
                   m_tilesUniforms
               ? EkOk
               : EkErrGpuResource;
}

void CEkLut::releaseOwnObjects()
{
    m_tables.clear();
    m_stripUniforms.Reset();
    m_shapedStripUniforms.Reset();
    m_tilesUniforms.Reset();
    for (auto& slot : m_samplers)
        for (CXraRef<CXraSampler>& held : slot)
            held.Reset();
}

// Drops the tables alone, which table() reloads from their paths on demand. Buffers and samplers
// stay, so rendering can go on without another InitRenderer.
void CEkLut::releaseCachedResources()
{
    m_tables.clear();
}

CXraSampler* CEkLut::sampler(uint32_t slot, bool linear)
{
    // A sampler that could not be made leaves its entry null, so the next call tries again.
    CXraRef<CXraSampler>& held = m_samplers[slot][linear ? 1 : 0];
    if (!held)
        held = EkEffectSampler(slot, linear ? XraFilterLinear : XraFilterNearest,
                               XraAddressClampToEdge);
    return held.Get();
}

// The cache owns the returned table. Use the pointer within the current render and don't keep it,
// since a later insert or release may destroy the table.
SEkLutTable* CEkLut::table(const CEkString& path)
{
    if (path.isEmpty())
        return nullptr;
    if (SEkLutTable* cached = m_tables.find(path))
        return cached;
    // A path without a table is not remembered: it is tried again on the next frame.
    std::unique_ptr<SEkLutTable> loaded = EkLoadLutTable(path, resourceManager());
    return loaded ? m_tables.insert(path, std::move(loaded)) : nullptr;
}

EkResult CEkLut::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                              IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    const float intensity = floatValue(settings, CEkLutDesc::ParamIntensity);
    SEkLutTable* lut = table(settings->GetStringVal(CEkLutDesc::ParamDataFilePath));
    if (!lut) {
        CEkMessageLogger().critical() << "Failed to get 3d lut file";
        EkCopyGpuVideoFrame(input, output, resourceManager());
        return EkOk;
    }
    SEkImagePosition inputRect, outputRect;
    input->GetImagePosition(&inputRect);
    output->GetImagePosition(&outputRect);
    const bool sameSize =
        inputRect.width == outputRect.width && inputRect.height == outputRect.height;
    CXraTexture* texture = input->GetTexture();

    SEkGpuEffectPass pass;
    CXraBuffer* uniforms = nullptr;
    // PNG tables keep size 0, hence the guard against dividing by zero. For a 33-level file this
    // is 1/33, about 0.0303, and the second float of the strip block is 32/33, about 0.9697.
    const float texelSize = lut->size ? 1.0f / float(lut->size) : 0.0f;
    // PNG tables also leave uniformLevels false, so without this test coming first they would
    // reach the shaped branch, which needs a shaper they lack.
    if (lut->png) {
        pass.pipeline = m_tilesProgram.pipeline(variant);
        uniforms = m_tilesUniforms.Get();
        EkWriteUniforms(uniforms, 0, kTilesUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteFloat(EkIsBottomUp(lut->table.Get()) ? 0.0f : 1.0f);
            writer.WriteFloat(intensity);
            writer.WriteFloat(float(lut->table->GetSize().width));
            writer.WriteFloat(float(lut->quads));
        });
    }
    else if (lut->uniformLevels) {
        pass.pipeline = m_stripProgram.pipeline(variant);
        uniforms = m_stripUniforms.Get();
        EkWriteUniforms(uniforms, 0, kStripUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteFloat(texelSize);
            writer.WriteFloat(float(lut->size - 1) * texelSize);
            writer.WriteFloat(intensity);
        });
    }
    else {
        pass.pipeline = m_shapedStripProgram.pipeline(variant);
        uniforms = m_shapedStripUniforms.Get();
        EkWriteUniforms(uniforms, 0, kShapedStripUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteFloat(texelSize);
            writer.WriteFloat(intensity);
        });
    }
    // The input is read with nearest filtering when both rectangles have the same size and
    // linearly when it has to be scaled. The table is filtered linearly, which blends neighbouring
    // entries.
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, uniforms),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            sampler(0, !sameSize)),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit,
                                                            lut->table.Get(), sampler(1, true))};
    // The shaper has one texel per byte value, so nearest filtering picks the exact entry.
    if (!lut->png && !lut->uniformLevels)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            3, XraStageFragmentBit, lut->shaper.Get(), sampler(2, false)));
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = outputRect.width;
    pass.height = outputRect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Lut could not draw!", input, output);
    return EkOk;
}
