#include "engine/effects/geometry/EkDistortion.h"

namespace {

// One period of a wave from the top edge to the bottom edge; the missing
// comma before "(1,0)" is skipped by the curve reader.
const char kDefaultCurve[] = "(0,0),(0,0),(0.118,0.118),(0.5,0),(0.382,0.118),(0.618,-0.118)(1,0),"
                             "(0.882,-0.118),(1,0)";

} // namespace

void CEkDistortionDesc::defineParameters()
{
    defineStringParam(ParamCurve, EkFxStringOther, CEkString(kDefaultCurve));
    defineBooleanParam(ParamIsVertical, false);
    defineFloatParam(ParamIntensity, 1.0, -100.0, 100.0);
    defineStringParam(ParamWarpMode, EkFxStringOther, CEkString("repeat"));
}
