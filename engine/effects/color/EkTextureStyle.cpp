/*
 * Draws the input frame combined with an image loaded from a file path, in a single pass.
 * InitRenderer makes the samplers, the uniform buffer and the image cache, and renderPasses
 * fetches the image from that cache for each frame. isIdentity filters out settings with nothing
 * to apply, and a failure inside renderPasses falls back to copying the input to the output. The
 * cache can be emptied while the renderer lives, or released altogether with the other objects.
 */
#include "engine/effects/color/EkTextureStyle.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkFullFramePass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"

#include <cmath>

void CEkTextureStyleDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamTexScale, 1.0, 0.0, 1000.0);
}

namespace {

// mat3 texCoordMatrix, float intensity, float texScaleInv, float rgbGain.
constexpr int32_t kTextureStyleUniformBytes = 60;
constexpr uint64_t kStyleTextureCapacity = 16;

} // namespace

// m_program is not yet constructed when the base receives its address, so the base constructor may
// keep the pointer but not use it. In the flip transform the scale acts first and the shift
// second: v = 0.25 becomes -0.25 and then 0.75.
CEkTextureStyle::CEkTextureStyle()
    : CEkGpuPatternEffect({&m_program}),
      m_flipTransform(CEkTransform().translate(0.0f, 1.0f).scale(1.0f, -1.0f)),
      m_program(EkGpuProgram("DrawIdentityTexture2DCommon", "TextureStyle"))
{
}

// Defined here because the header only forward-declares the cache class, and the unique_ptr needs
// the complete type to delete it.
CEkTextureStyle::~CEkTextureStyle()
{
    releaseCache();
}

bool CEkTextureStyle::isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings* settings,
                                 IEkEffectContext*, int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    // Either condition is enough on its own: an intensity within 0.00001 of zero, or no path to
    // load from. The index 0 names the only input this effect reads.
    return std::fabs(floatValue(settings, CEkTextureStyleDesc::ParamIntensity)) <= 1e-5f ||
           settings->GetStringVal(CEkTextureStyleDesc::ParamTexFilePath).isEmpty();
}

EkResult CEkTextureStyle::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    m_textureSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_pictureSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kTextureStyleUniformBytes);
    // A cache left from an earlier start has to be released explicitly before the pointer is
    // overwritten below.
    releaseCache();
    m_textures =
        std::make_unique<CEkEffectImageTextureCache>(resourceManager(), kStyleTextureCapacity);
    return m_textureSampler && m_pictureSampler && m_uniforms ? EkOk : EkErrGpuResource;
}

// m_program is absent here because it was handed to the base through the constructor.
void CEkTextureStyle::releaseOwnObjects()
{
    m_textureSampler.Reset();
    m_pictureSampler.Reset();
    m_uniforms.Reset();
    releaseCache();
}

// Empties the cache but keeps the object, since renderPasses treats a null m_textures as a
// failure. Later frames load their image again.
void CEkTextureStyle::releaseCachedResources()
{
    if (m_textures)
        m_textures->clear();
}

// Releases the cache's contents before destroying it. Afterwards the pointer is null, so another
// call, such as the destructor's after releaseOwnObjects, does nothing.
void CEkTextureStyle::releaseCache()
{
    if (m_textures)
        m_textures->release();
    m_textures.reset();
}

EkResult CEkTextureStyle::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                       IEkEffectSettings* settings, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!commonPrograms() || !m_textures)
        return copyInputAfterFailure("Texture style has no common programs or image cache!", input,
                                     output);
    const CEkString path = settings->GetStringVal(CEkTextureStyleDesc::ParamTexFilePath);
    CXraTexture* loaded = nullptr;
    // A new path empties the cache: only the texture in use is kept.
    m_textures->getOnlyImageTexture(path, &loaded);
    // Takes over the reference that came with the loaded texture, so every return below gives it
    // back.
    const auto image = CXraRef<CXraTexture>::Adopt(loaded);
    if (!image)
        return copyInputAfterFailure(
            (CEkString("The texture image cannot be loaded: ") + path).toUtf8().constData(), input,
            output);
    CXraTexture* picture = input->GetTexture();
    // Only a difference in orientation matters: if both textures are bottom-up or both top-down,
    // the same coordinates fit both and the matrix stays the identity.
    const bool sameWayUp = EkIsBottomUp(picture) == EkIsBottomUp(image.Get());
    EkWriteUniforms(
        m_uniforms.Get(), 0, kTextureStyleUniformBytes, [&](CXraUniformBlockWriter& writer) {
            writer.WriteTransform(sameWayUp ? CEkTransform() : m_flipTransform);
            writer.WriteFloat(floatValue(settings, CEkTextureStyleDesc::ParamIntensity));
            // The coordinates are multiplied by the scale itself.
            writer.WriteFloat(floatValue(settings, CEkTextureStyleDesc::ParamTexScale));
            writer.WriteFloat(1.0f);
        });
    // The image is drawn upright; the picture follows it through the matrix.
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass =
        EkTextureFramePass(commonPrograms(), variant, m_program.pipeline(variant), m_uniforms.Get(),
                           XraStageFragmentBit, image.Get(), m_textureSampler.Get(),
                           output->GetTexture(), rect.width, rect.height);
    // Replaces the whole binding list, because this pass reads two textures: the uniforms are at
    // 0, the picture at 1 and the image at 2.
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageFragmentBit, m_uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, picture,
                                               m_pictureSampler.Get()),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, image.Get(),
                                               m_textureSampler.Get())};
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Texture style could not draw!", input, output);
    return EkOk;
}
