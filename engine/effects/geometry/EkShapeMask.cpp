#include "engine/effects/geometry/EkShapeMask.h"

#include "engine/effects/geometry/EkMaskRegionParams.h"

CEkShapeMaskDesc::CEkShapeMaskDesc(const char* name)
    : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
{
}

void CEkShapeMaskDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    EkCreateMaskRegionInfoFor(id, ParamRegionInfo, data);
}

void CEkShapeMaskDesc::defineParameters()
{
    defineObjectParam(ParamRegionInfo, nullptr);
    defineFloatParam(ParamFeatherWidth, 0.0, 0.0, 1000.0);
    defineFloatParam(ParamInnerIntensity, 1.0, 0.0, 1.0);
    defineBooleanParam(ParamKeepRGB, false);
    defineBooleanParam(ParamInverseRegion, false);
    defineStringParam(ParamCoordinateSystem, EkFxStringOther, CEkString("ndc"));
    defineBooleanParam(ParamFeatherCompensation, true);
}
