#include "engine/effects/geometry/EkGpuPositioner.h"

#include "engine/effects/geometry/EkMaskRegionParams.h"

CEkGpuPositionerDesc::CEkGpuPositionerDesc(const char* name)
    : CEkDependentEffectsDescriptor(name, {"fast blur", "gpu_resizer", "gpu_compositor",
                                           "storyboard", "storyboard3d", "shape mask"})
{
}

void CEkGpuPositionerDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    EkCreateMaskRegionInfoFor(id, ParamMaskRegionInfo, data);
}

void CEkGpuPositionerDesc::defineParameters()
{
    defineMenuParam(ParamFillMode, 1, 3);
    defineFloatParam(ParamPanValue, 0.0, -1.0, 1.0);
    defineFloatParam(ParamScanValue, 0.0, -1.0, 1.0);
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamRotation, 0.0, -3600000.0, 3600000.0);
    for (const int32_t id : {ParamAnchorX, ParamAnchorY, ParamTransX, ParamTransY})
        defineFloatParam(id, 0.0, -100000.0, 100000.0);
    defineBooleanParam(ParamMultiSample, false);
    defineFloatParam(ParamOpacity, 1.0, 0.0, 1.0);
    defineMenuParam(ParamWrapMode, 0, 3);
    for (const int32_t id : {ParamRegionLeft, ParamRegionTop, ParamRegionRight, ParamRegionBottom})
        defineFloatParam(id, 0.0, -1.0, 1.0);
    defineColorParam(ParamBackgroundColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineMenuParam(ParamBackgroundMode, 0, 3);
    defineFloatParam(ParamBackgroundBlurRadius, 0.0, 0.0, 64.0);
    defineBooleanParam(ParamBackgroundRotation, false);
    defineStringParam(ParamBackgroundImage, EkFxStringId, CEkString());
    defineFloatParam(ParamBackgroundImagePan, 0.0, -1.0, 1.0);
    defineStringParam(ParamResourceDir, EkFxStringFile, CEkString());
    // Two windows of two slots each: a clip animation and a post animation.
    const int32_t slots[][4] = {
        {ParamPackageId, ParamDescriptionFile, ParamDescriptionString, ParamIsStoryboard3D},
        {ParamPostPackageId, ParamPostDescriptionFile, ParamPostDescriptionString,
         ParamIsPostStoryboard3D},
        {ParamPackage2Id, ParamPackage2DescriptionFile, ParamPackage2DescriptionString,
         ParamPackage2IsStoryboard3D},
        {ParamPostPackage2Id, ParamPostPackage2DescriptionFile, ParamPostPackage2DescriptionString,
         ParamPackage2IsPostStoryboard3D},
    };
    const int32_t windows[][2] = {{ParamPackageEffectIn, ParamPackageEffectOut},
                                  {ParamPackage2EffectIn, ParamPackage2EffectOut}};
    for (int window = 0; window < 2; ++window) {
        for (int slot = 2 * window; slot < 2 * window + 2; ++slot) {
            defineStringParam(slots[slot][0], EkFxStringId, CEkString());
            defineStringParam(slots[slot][1], EkFxStringFile, CEkString());
            defineStringParam(slots[slot][2], EkFxStringFile, CEkString());
            defineBooleanParam(slots[slot][3], false);
        }
        for (const int32_t id : windows[window])
            defineFloatParam(id, 0.0, 0.0, 2147483647.0);
    }
    defineObjectParam(ParamMaskRegionInfo, nullptr);
    defineFloatParam(ParamMaskFeatherWidth, 0.0, 0.0, 1000.0);
    defineBooleanParam(ParamMaskInverseRegion, false);
    defineStringParam(ParamMaskCoordinateSystem, EkFxStringOther, CEkString("ndc"));
}
