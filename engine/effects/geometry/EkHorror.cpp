/*
 * Draws strokes over a frame in one GPU pass that reads the input texture, a strip of stroke
 * patterns and a small uniform block holding the texel and cell sizes. InitRenderer makes the
 * samplers and the uniform buffer. The strip is expanded from the grey table for the first frame
 * drawn and then kept until releaseOwnObjects drops it with the rest. When something needed for
 * the draw is missing or the pass fails, renderPasses returns the result of copyInputAfterFailure
 * instead of its own.
 */
#include "engine/effects/geometry/EkHorror.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

namespace {

// Two vec2 values of 8 bytes each, exactly what renderPasses writes; a further uniform needs a
// larger size here.
constexpr int32_t kHorrorUniformBytes = 16;
// Six patterns of six columns fill the 36 x 6 texels that the header declares. Side, count and
// those two constants must change together, because patternTexels indexes an array sized from the
// header's numbers.
constexpr int32_t kPatternSide = 6;
constexpr int32_t kPatternCount = 6;

// Grey levels of the stroke patterns: [pattern][row][column], row 0 first.
constexpr uint8_t kPatternLevels[kPatternCount][kPatternSide][kPatternSide] = {
    {{128, 128, 179, 179, 204, 204},
     {128, 77, 77, 77, 77, 204},
     {77, 77, 77, 77, 77, 128},
     {77, 51, 77, 77, 128, 77},
     {77, 26, 26, 77, 77, 77},
     {51, 26, 51, 77, 77, 128}},
    {{153, 153, 128, 128, 128, 153},
     {128, 128, 128, 102, 128, 153},
     {102, 77, 77, 102, 128, 179},
     {51, 26, 26, 77, 128, 128},
     {51, 51, 77, 128, 128, 179},
     {128, 128, 128, 128, 128, 179}},
    {{153, 77, 26, 51, 26, 26},
     {153, 77, 51, 51, 51, 77},
     {153, 77, 77, 77, 77, 102},
     {153, 77, 77, 102, 77, 204},
     {153, 102, 102, 102, 102, 204},
     {153, 153, 102, 102, 204, 204}},
    {{204, 128, 128, 179, 179, 204},
     {102, 102, 102, 102, 102, 102},
     {102, 102, 102, 102, 102, 102},
     {102, 102, 51, 51, 77, 51},
     {102, 102, 77, 26, 26, 51},
     {102, 128, 77, 51, 26, 51}},
    {{229, 77, 26, 51, 26, 26},
     {153, 77, 51, 51, 51, 77},
     {128, 77, 77, 77, 77, 102},
     {128, 77, 77, 102, 77, 204},
     {153, 102, 102, 102, 102, 128},
     {153, 153, 204, 204, 229, 229}},
    {{255, 153, 153, 128, 179, 179},
     {255, 128, 51, 51, 77, 179},
     {153, 102, 102, 26, 26, 128},
     {153, 128, 102, 26, 26, 128},
     {179, 153, 77, 102, 77, 128},
     {255, 204, 102, 102, 204, 204}},
};

SEkGpuProgramDesc horrorProgram()
{
    SEkGpuProgramDesc desc;
    desc.vertex = "Horror";
    desc.fragment = "Horror";
    return desc;
}

} // namespace

// The base is constructed before m_program, so it receives the address of a member that is filled
// in only afterwards.
CEkHorror::CEkHorror() : CEkGpuPatternEffect({&m_program}), m_program(horrorProgram()) {}

CEkHorror::PatternTexels CEkHorror::patternTexels()
{
    PatternTexels texels{};
    for (int32_t k = 0; k < kPatternCount; ++k)
        for (int32_t row = 0; row < kPatternSide; ++row)
            for (int32_t column = 0; column < kPatternSide; ++column) {
                // Patterns lie side by side, so a row of the strip crosses all six. Pattern 2, row
                // 1, column 3 is texel 1 * 36 + 2 * 6 + 3 = 51 and starts at byte 204.
                uint8_t* texel =
                    &texels[size_t((row * kPatternWidth + k * kPatternSide + column) * 4)];
                std::fill_n(texel, 3, kPatternLevels[k][row][column]);
                texel[3] = 255;
            }
    return texels;
}

EkResult CEkHorror::InitRenderer()
{
    const EkResult base = initPatternRenderer();
    if (EkFailed(base))
        return base;
    // Nearest filtering keeps a lookup within one texel; linear filtering would blend the last
    // column of one pattern with the first column of its neighbour in the strip.
    m_inputSampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_patternSampler = EkEffectSampler(1, XraFilterNearest, XraAddressClampToEdge);
    m_uniforms = makeUniformBuffer(kHorrorUniformBytes);
    return m_inputSampler && m_patternSampler && m_uniforms ? EkOk : EkErrGpuResource;
}

void CEkHorror::releaseOwnObjects()
{
    m_inputSampler.Reset();
    m_patternSampler.Reset();
    m_uniforms.Reset();
    m_pattern.Reset();
}

bool CEkHorror::ensurePatternTexture()
{
    // m_pattern is set only at the end, so a missing context or a failed creation leaves it null
    // and the next frame tries again.
    if (m_pattern)
        return true;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return false;
    auto texture = CXraRef<CXraTexture>::Adopt(
        context->CreateTexture(XraFormatRGBA8, {kPatternWidth, kPatternHeight}, 1, 0));
    if (!texture)
        return false;
    const PatternTexels texels = patternTexels();
    context->UploadTexture(texture.Get(), texels.data(), kPatternWidth * 4, 0, 0, kPatternWidth,
                           kPatternHeight, 0, 0);
    m_pattern = texture;
    return true;
}

EkResult CEkHorror::renderPasses(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                 IEkEffectSettings*, int32_t variant)
{
    IEkVideoFrame* input = inputs[0];
    if (!ensurePatternTexture())
        return copyInputAfterFailure("Horror could not make its stroke patterns!", input, output);
    if (!m_uniforms)
        return copyInputAfterFailure("Horror has no uniform buffer!", input, output);
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    const float width = float(rect.width), height = float(rect.height);
    // The factor is 1/180: a 1920 x 1080 frame gets cells of 1080 / 180 = 6 pixels. Dividing by
    // width and height below turns that into 0.003125 x 0.00556 in texture coordinates, which
    // keeps cells square on screen.
    const float cell = std::min(width, height) * 0.0055555557f;
    EkWriteUniforms(m_uniforms.Get(), 0, kHorrorUniformBytes, [&](CXraUniformBlockWriter& writer) {
        writer.WriteVec2(1.0f / width, 1.0f / height);
        writer.WriteVec2(cell / width, cell / height);
    });
    CXraTexture* texture = input->GetTexture();
    SEkGpuEffectPass pass;
    pass.pipeline = m_program.pipeline(variant);
    // The binding numbers 0, 1 and 2 are what the Horror shaders must declare; both stages read
    // the uniform block, only the fragment stage the textures.
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, m_uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture,
                                                            m_inputSampler.Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, m_pattern.Get(),
                                                            m_patternSampler.Get())};
    pass.vertices = EkStandardQuad(commonPrograms(), variant, texture);
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    if (EkFailed(EkRunGpuEffectPass(pass)))
        return copyInputAfterFailure("Horror could not draw!", input, output);
    return EkOk;
}
