#include "engine/effects/color/EkChromaticAberration.h"

void CEkChromaticAberrationDesc::defineParameters()
{
    definePosition2DParam(ParamRShiftVector, 0.0f, 0.0f);
    definePosition2DParam(ParamGShiftVector, 0.0f, 0.0f);
    definePosition2DParam(ParamBShiftVector, 0.0f, 0.0f);
    defineStringParam(ParamBlendingMode, EkFxStringOther, CEkString());
    defineStringParam(ParamVariationMode, EkFxStringOther, CEkString());
    defineStringParam(ParamWrapMode, EkFxStringOther, CEkString("clamp"));
    defineFloatParam(ParamBlurRadius, 0.0, 0.0, 100.0);
    defineBooleanParam(ParamGrayscale, false);
}
