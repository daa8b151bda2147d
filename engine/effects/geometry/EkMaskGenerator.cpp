#include "engine/effects/geometry/EkMaskGenerator.h"

#include "engine/effects/geometry/EkMaskRegionParams.h"

CEkMaskGeneratorDesc::CEkMaskGeneratorDesc(const char* name)
    : CEkDependentEffectsDescriptor(name, {"storyboard", "shape mask"})
{
}

void CEkMaskGeneratorDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    EkCreateMaskRegionInfoFor(id, ParamRegionInfo, data);
}

void CEkMaskGeneratorDesc::defineParameters()
{
    defineObjectParam(ParamRegionInfo, nullptr);
    defineFloatParam(ParamFeatherWidth, 0.0, 0.0, 1000.0);
    defineBooleanParam(ParamKeepRGB, false);
    defineBooleanParam(ParamInverseRegion, false);
    defineStringParam(ParamCoordinateSystem, EkFxStringOther, CEkString("ndc"));
    defineStringParam(ParamTextMaskDescription, EkFxStringText, CEkString());
    defineBooleanParam(ParamFeatherCompensation, true);
    defineBooleanParam(ParamIsCaption, false);
}
