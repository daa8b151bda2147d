#pragma once

#include "engine/core/geometry/EkTransform.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/render/api/XraSampler.h"

#include <array>

class CEkString;

// "chromatic aberration": shifts the red, green and blue channels apart, optionally blurs the
// fringes and lays them over the picture.
class CEkChromaticAberrationDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRShiftVector = 100, // texture coordinates
        ParamGShiftVector = 200,
        ParamBShiftVector = 300,
        ParamBlendingMode = 400,  // "lighten" or "darken"
        ParamVariationMode = 500, // "increment", "decrement" or "diffuse"
        ParamWrapMode = 550,      // "clamp", "repeat" or "mirror"
        ParamBlurRadius = 600,
        ParamGrayscale = 700,
    };

    explicit CEkChromaticAberrationDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Two passes: the fringe pass draws, through a mesh whose corners carry each
// channel's shift strength, the difference between the shifted channels and
// the picture (stored around 0.5); the blend pass adds that difference, blurred
// by the "gaussian blur" sub-effect when asked, onto the picture or its luma.
class CEkChromaticAberration : public CEkGpuPatternEffect {
public:
    // How the shift strength varies across the picture.
    enum Variation : int32_t {
        VariationUniform = 0,
        VariationIncrement = 1,
        VariationDecrement = 2,
        VariationDiffuse = 3, // none at the centre, full at the corners
    };
    // Samplers of the fringe pass: nearest, and linear clamped, repeated or mirrored.
    enum SamplerKind : int32_t {
        SamplerNearest = 0,
        SamplerLinear = 1,
        SamplerLinearRepeat = 2,
        SamplerLinearMirror = 3,
    };

    // The variation of string 500, in any ASCII case; uniform for anything else.
    static int32_t variationMode(const CEkString& text);
    // The sampler of string 550, in any ASCII case; linear clamped for anything else.
    static int32_t wrapKind(const CEkString& text);
    // The (lighten, darken) switches of string 400, matched exactly.
    static std::array<float, 2> blendingSwitches(const CEkString& text);
    // One channel's shift strength at the four screen corners for its shift:
    // in the increment mode 0 at the trailing corner up to 2 at the leading
    // one (the projections on the shift's direction less their least, over
    // their largest); the decrement mode runs against the shift; the others
    // give 1 everywhere.
    static std::array<float, 4> cornerStrengths(const std::array<std::array<float, 2>, 4>& corners,
                                                float shiftX, float shiftY, int32_t mode);

    CEkChromaticAberration();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult drawFringe(IEkVideoFrame* input, IEkVideoFrame* fringe, IEkEffectSettings* settings,
                        int32_t variant);
    // The fringe blurred by `radius` into a new frame through the sub-effect.
    EkResult blurFringe(IEkVideoFrame* fringe, float radius, IEkVideoFrame** blurred);
    EkResult drawBlend(IEkVideoFrame* input, IEkVideoFrame* fringe, IEkVideoFrame* output,
                       IEkEffectSettings* settings, int32_t variant);
    // The sampler of the slot and kind, made on first use; null without a context.
    CXraSampler* sampler(uint32_t slot, int32_t kind);

    // Maps (u, v) to (u, 1 - v): the input read in the fringe's orientation.
    const CEkTransform m_flipTransform;
    CEkGpuEffectProgram m_fringeProgram;
    CEkGpuEffectProgram m_blendProgram;
    CEkGpuBufferHolder m_meshVertices;
    CEkGpuBufferHolder m_meshIndices;
    CXraRef<CXraBuffer> m_uniforms;
    CXraRef<CXraSampler> m_samplers[2][4];
};
