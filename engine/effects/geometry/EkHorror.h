#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

#include <array>

// "horror": opaque black strokes over the dark parts, the edges and, as
// hatching, the middle tones of the picture. No parameters and no settings
// needed.
class CEkHorrorDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE1; }
};

// Strokes where the luma is below 0.05, along Sobel edges of the luma, and
// in the cells of one checkerboard colour whose centre is at most mid-grey:
// there one of six 6 x 6 stroke patterns, picked per cell by a hash, is drawn
// where it is darker than the cell's strength. Cells are a 180th of the
// frame's shorter side.
class CEkHorror : public CEkGpuPatternEffect {
public:
    static constexpr int32_t kPatternWidth = 36;
    static constexpr int32_t kPatternHeight = 6;
    using PatternTexels = std::array<uint8_t, kPatternWidth * kPatternHeight * 4>;

    CEkHorror();

    // The six stroke patterns side by side as RGBA8 texels, row 0 first.
    static PatternTexels patternTexels();
    // The stroke patterns on the GPU once a frame has been drawn, else null.
    CXraTexture* patternTexture() const { return m_pattern.Get(); }

protected:
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    bool ensurePatternTexture();

    CXraRef<CXraSampler> m_inputSampler;
    CXraRef<CXraSampler> m_patternSampler;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
    CXraRef<CXraTexture> m_pattern;
};
