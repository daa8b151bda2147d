#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkDistortionCurveCache.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"

// "distortion": shifts the picture along one axis by a bezier curve drawn
// across the other. Reached through storyboards only.
class CEkDistortionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamCurve = 100, // bezier keyframes as text
        ParamIsVertical = 200,
        ParamIntensity = 300, // texture-coordinate units
        ParamWarpMode = 400,  // "repeat", "mirror" or "clamp"
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The curve, sampled into a 256-entry texture (the last 16 curve texts kept),
// gives each row (each column when vertical) a displacement, interpolated
// between neighbouring entries; the picture is read there with the edge mode.
class CEkDistortion : public CEkGpuPatternEffect {
public:
    CEkDistortion();

    const CEkDistortionCurveCache& curveCache() const { return m_curves; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    void releaseCachedResources() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Writes the four 20-byte vertices for the input's orientation.
    void writeVertices(bool inputBottomUp, bool vertical);

    CXraRef<CXraSampler> m_curveSampler;
    CXraRef<CXraSampler> m_clampSampler;
    CXraRef<CXraSampler> m_repeatSampler;
    CXraRef<CXraSampler> m_mirrorSampler;
    CXraRef<CXraBuffer> m_vertices;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_program;
    CEkDistortionCurveCache m_curves;
    // The last unknown edge mode warned about.
    CEkString m_warnedMode;
};
