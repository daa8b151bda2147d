#include "engine/effects/color/EkLineStrokingEffect.h"

#include "engine/text/lines/EkLineStrokingContext.h"

EkResult CEkLineStrokingEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkLineStrokingContext(this);
    return EkOk;
}

void CEkLineStrokingEffectDesc::defineParameters()
{
    defineStringParam(ParamDescFilePath, EkFxStringFile, CEkString());
    defineStringParam(ParamDescString, EkFxStringText, CEkString());
    defineColorParam(ParamLineColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineColorParam(ParamBackgroundColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
    defineFloatParam(ParamLineWidthGain, 0.0, -1.0, 1.0);
}
