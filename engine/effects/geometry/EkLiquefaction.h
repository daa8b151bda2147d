#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

// "liquefaction": warps the picture radially out of or into a circle around a
// point.
class CEkLiquefactionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamPointX = 100, // texture coordinates
        ParamPointY = 200,
        ParamRadius = 300, // frame heights
        ParamType = 400,   // "in" or "out", any case
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Each pixel samples the input along the line from the point through it, at
// the distance a linear map of its own distance gives (in frame heights).
// Any type other than "in" or "out" passes the frame through.
class CEkLiquefaction : public CEkFullScreenGeometryEffect {
public:
    CEkLiquefaction();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                       IEkVideoFrame* input, int32_t width, int32_t height) override;
};
