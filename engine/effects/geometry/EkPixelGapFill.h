#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

// "pixel gap fill": blacks out the colour of every second pixel in a
// checkerboard, keeping alpha. No parameters.
class CEkPixelGapFillDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }
};

// The texels whose column and row add up to an even number lose their colour.
class CEkPixelGapFill : public CEkFullScreenGeometryEffect {
public:
    CEkPixelGapFill();

protected:
    void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                       IEkVideoFrame* input, int32_t width, int32_t height) override;
};
