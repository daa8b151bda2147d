#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

// "mosaic": pixelates the picture into square cells.
class CEkMosaicEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamUnitSize = 100, // cell width as a share of the output width
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Each cell, unit size x output width pixels square, shows the average of
// the input at its two opposite corners. Unit size 0 passes the frame through.
class CEkMosaicEffect : public CEkFullScreenGeometryEffect {
public:
    CEkMosaicEffect();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                       IEkVideoFrame* input, int32_t width, int32_t height) override;
};
