#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/geometry/EkFullScreenGeometryEffect.h"

// "multi shots": tiles the output with up to three by three copies of the
// input's centre; it may be created without a resource manager.
class CEkMultiShotsDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamHorizontalShotCount = 100,
        ParamVerticalShotCount = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x13; }

protected:
    void defineParameters() override;
};

// The output is an h x v grid of cells, each the input's centre cropped to
// the cell's shape (so the picture keeps its proportions) and read with
// nearest sampling. A frame that cannot be drawn is the input copied.
class CEkMultiShots : public CEkFullScreenGeometryEffect {
public:
    // The crop window in texture units of the input: top, bottom, left, right.
    struct SWindow {
        float top, bottom, left, right;
    };
    static SWindow window(int32_t columns, int32_t rows);

    CEkMultiShots();

protected:
    void writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                       IEkVideoFrame* input, int32_t width, int32_t height) override;
};
