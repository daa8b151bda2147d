#include "engine/effects/geometry/EkTextureWarp.h"

void CEkTextureWarpDesc::defineParameters()
{
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    definePosition2DParam(ParamShiftVectorByLuma, 0.05f, 0.0f);
}
