#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "line stroking": draws the strokes of a line description over a solid background. The stroke
// meshes live in an effect context that comes with the renderer, which has not landed yet; the row
// makes the descriptor only.
class CEkLineStrokingEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDescFilePath = 100, // a file path; wins over the string when set
        ParamDescString = 200,   // text
        ParamLineColor = 300,    // with alpha 0 the strokes keep their colours
        ParamBackgroundColor = 400,
        ParamLineWidthGain = 500,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    void defineParameters() override;
};
