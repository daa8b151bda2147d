#include "engine/effects/geometry/EkPointNet.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkPathTextureSource.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

namespace {

constexpr int32_t kPointNetUniformBytes = 64;
constexpr uint64_t kPointNetImageCapacity = 16;
constexpr int32_t kSequenceFrameCapacity = 16;
// Sequences start again after their last frame.
constexpr int32_t kLoopSequence = 1;
// Repeating non-power-of-two textures.
constexpr int32_t kFullNonPowerOfTwoFeature = 14;

SEkGpuProgramDesc pointNetProgram()
{
    SEkGpuProgramDesc desc;
    desc.fragment = "PointNet";
    return desc;
}

} // namespace

void CEkPointNetDesc::defineParameters()
{
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamTexScale, 0.01, 0.001, 1000.0);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
}

CEkPointNet::CEkPointNet()
    : CEkGpuPatternEffect({&m_program}), m_program(pointNetProgram()),
      m_flipTransform(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f))
{
}

CEkPointNet::~CEkPointNet() = default;

bool CEkPointNet::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                             IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    if (!settings->GetStringVal(CEkPointNetDesc::ParamTexFilePath).isEmpty())
        return false;
    *inputIndex = 0;
    return true;
}

EkResult CEkPointNet::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    const bool repeats =
        CXraContext::GetCurrentContext()->IsFeatureSupported(kFullNonPowerOfTwoFeature);
    m_inputSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_tileSampler =
        EkEffectSampler(0, XraFilterLinear, repeats ? XraAddressRepeat : XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kPointNetUniformBytes);
    m_tiles = std::make_unique<CEkPathTextureSource>(resourceManager(), kPointNetImageCapacity,
                                                     kSequenceFrameCapacity);
    return m_inputSampler && m_tileSampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkPointNet::releaseOwnObjects()
{
    m_inputSampler.Reset();
    m_tileSampler.Reset();
    m_uniforms.Reset();
    m_tiles.reset();
}

void CEkPointNet::releaseCachedResources()
{
    if (m_tiles)
        m_tiles->clear();
}

EkResult CEkPointNet::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                   IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!m_tiles || !m_uniforms)
        return copyInputAfterFailure("Point net is not initialised!", input, output);
    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    const CEkString path = settings->GetStringVal(CEkPointNetDesc::ParamTexFilePath);
    const auto tile = CXraRef<CXraTexture>::Adopt(m_tiles->texture(path, timeUs, kLoopSequence));
    if (!tile) {
        ekCritical("Point net cannot load its tile from %s", path.toUtf8().constData());
        return copyInputAfterFailure("Point net has no tile!", input, output);
    }

    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const SXraSize tileSize = tile->GetSize();
    CXraTexture* picture = input->GetTexture();
    const bool sameWayUp = EkIsBottomUp(picture) == EkIsBottomUp(tile.Get());
    const float texScale = floatValue(settings, CEkPointNetDesc::ParamTexScale);
    const float frameAspect = float(rect.width) / float(rect.height);
    const float tileAspect = float(tileSize.width) / float(tileSize.height);
    const float gain = settings->GetSdrToHdrGain();
    const bool half = output->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F;
    EkWriteUniforms(m_uniforms.Get(), 0, kPointNetUniformBytes,
                    [&](CXraUniformBlockWriter& writer) {
                        writer.WriteTransform(sameWayUp ? CEkTransform() : m_flipTransform);
                        writer.WriteVec2(texScale, frameAspect * texScale / tileAspect);
                        writer.WriteFloat(floatValue(settings, CEkPointNetDesc::ParamIntensity));
                        writer.WriteFloat(half && gain > 1.0f ? gain : 1.0f);
                    });

    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, picture,
                                               m_inputSampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, tile.Get(),
                                               m_tileSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, tile.Get());
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Point net could not draw!", input, output);
    return EkOk;
}
