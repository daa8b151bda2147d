#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkEdgeWrapEffect.h"

#include <array>

// "optical compensation": converts between a wide-angle camera's flat
// projection and an equal-angle one.
class CEkOpticalCompensationDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamFov = 100, // degrees
        ParamInvert = 200,
        ParamAxis = 300,     // "x", or anything else for vertical
        ParamWrapMode = 400, // "repeat", "mirror" or "clamp"
        ParamEnableAxisX = 500,
        ParamEnableAxisY = 600,
        ParamCenterX = 700,
        ParamCenterY = 800,
        ParamCompensationMode = 900, // "restraint" or the default mode
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The forward program maps each output coordinate from the flat projection's
// range (tangents, or sines in restraint mode) through arcsines onto the
// equal-angle range of the field of view; the inverse program maps back
// through sines and cosines. Either axis may be left out, the centre moved,
// and outside the unit circle the forward program repeats, mirrors or
// clamps. A field of view of 0 passes the frame through.
class CEkOpticalCompensation : public CEkEdgeWrapEffect {
public:
    // What the block holds for one frame.
    struct SRanges {
        float horizontalHalfAngle = 0; // A
        float verticalHalfAngle = 0;   // B
        std::array<float, 4> input{};  // x0, y0, x1, y1 of the mapped range
        std::array<float, 4> output{}; // x0, y0, x1, y1 of the sampled range
    };
    // The ranges for a field of view (degrees; held below 180, where the
    // tangent has no value), the axis it spans, the output's size, the
    // centre (y already negated for a top-down input), the mode and program.
    static SRanges ranges(float fov, bool horizontalFov, float width, float height, float centerX,
                          float centerY, bool restraint, bool inverse);

    CEkOpticalCompensation();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    CEkGpuEffectProgram m_forward;
    CEkGpuEffectProgram m_inverse;
};
