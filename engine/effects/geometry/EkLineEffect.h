#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/render/api/XraSampler.h"

#include <random>
#include <vector>

class CEkString;

// "line": slices the picture into rows or columns and shifts each slice by its own amount.
class CEkLineEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamStyle = 300, // "swipe" or "blur"
        ParamAngle = 100, // 0, 90, 180 or 270
        ParamShear = 400, // degrees; not shown by the application
        ParamProgress = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x13; }

protected:
    void defineParameters() override;
};

// Rows (angle 0 or 180) or columns (90 or 270) of the picture slide along
// their length, each by the amount a one-row offset texture holds for it.
// "swipe" slides slice i by (speed_i x progress) squared, back to rest once
// that reaches 1; "blur" jitters alternate slices by up to 0.05 of the
// picture. Speeds (1 to 3) and phases (0 to 0.5) are drawn once per
// instance, for the slice count of its first frame, from a generator of its
// own. The picture repeats across its edges where the device repeats any
// texture size.
class CEkLineEffect : public CEkGpuPatternEffect {
public:
    // What one frame's offsets come to.
    struct SOffsets {
        std::vector<uint8_t> table; // RGBA8 texels, one per slice; only red is set
        float blurCoeff = 1.0f;
        int32_t isHorizontal = 1;
        int32_t isSwipeInverse = 0;
    };
    // The offsets of a frame: `topDown` tells how the input's rows lie.
    static SOffsets offsets(const CEkString& style, int32_t angle, float progress, bool topDown,
                            const std::vector<float>& speeds, const std::vector<float>& phases);

    // `seed` starts the instance's own generator.
    explicit CEkLineEffect(uint32_t seed = std::random_device{}());

    const std::vector<float>& speeds() const { return m_speeds; }
    const std::vector<float>& phases() const { return m_phases; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // The speeds and phases for `count` slices, unless already made.
    void makeSlices(size_t count);
    bool writeQuad(bool topDown, float shear);

    CEkGpuEffectProgram m_program;
    CXraRef<CXraSampler> m_offsetSampler;
    CXraRef<CXraSampler> m_pictureSampler;
    CXraRef<CXraBuffer> m_vertices;
    CXraRef<CXraBuffer> m_uniforms;
    CEkRenderTextureHolder m_offsetTexture;
    std::mt19937 m_random;
    std::vector<float> m_speeds;
    std::vector<float> m_phases;
};
