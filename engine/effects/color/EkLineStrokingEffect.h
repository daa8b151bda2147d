#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "line stroking": draws the strokes of a line description over a solid background. Its contexts
// (CEkLineStrokingContext) hold the lines and their stroke meshes; the renderer has not landed yet,
// so the row makes the descriptor only.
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
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};
