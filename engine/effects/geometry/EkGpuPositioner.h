#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "gpu_positioner": places one clip's frame on the canvas by a fill mode and a
// transform, with opacity, a clip region, edge smoothing, wrapping, a
// background and up to four packaged storyboard animations around it. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkGpuPositionerDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFillMode = 100, // menu: pan and scan, aspect fit, stretch
        ParamPanValue = 110,
        ParamScanValue = 120,
        ParamScaleX = 130,
        ParamScaleY = 200,
        ParamRotation = 300,
        ParamAnchorX = 400,
        ParamAnchorY = 500,
        ParamTransX = 600,
        ParamTransY = 700,
        ParamMultiSample = 810,
        ParamOpacity = 800,
        ParamWrapMode = 1600,  // menu: clamp to edge, mirrored repeat, repeat
        ParamRegionLeft = 900, // normalised device coordinates
        ParamRegionTop = 1000,
        ParamRegionRight = 1100,
        ParamRegionBottom = 1200,
        ParamBackgroundColor = 1400,
        ParamBackgroundMode = 1300, // menu: solid colour, blur, image file
        ParamBackgroundBlurRadius = 1500,
        ParamBackgroundRotation = 1510,
        ParamBackgroundImage = 1410,
        ParamBackgroundImagePan = 1420,
        ParamResourceDir = 1700,
        ParamPackageId = 1800, // the four slots' package ids are not read by the effect
        ParamDescriptionFile = 1900,
        ParamDescriptionString = 2000,
        ParamIsStoryboard3D = 2100,
        ParamPostPackageId = 2200,
        ParamPostDescriptionFile = 2300,
        ParamPostDescriptionString = 2400,
        ParamIsPostStoryboard3D = 2500,
        ParamPackageEffectIn = 2600, // microseconds after the effect's start
        ParamPackageEffectOut = 2700,
        ParamPackage2Id = 2800,
        ParamPackage2DescriptionFile = 2900,
        ParamPackage2DescriptionString = 3000,
        ParamPackage2IsStoryboard3D = 3100,
        ParamPostPackage2Id = 3200,
        ParamPostPackage2DescriptionFile = 3300,
        ParamPostPackage2DescriptionString = 3400,
        ParamPackage2IsPostStoryboard3D = 3500,
        ParamPackage2EffectIn = 3600,
        ParamPackage2EffectOut = 3700,
        ParamMaskRegionInfo = 3800, // CEkMaskGeneratorRegionInfo
        ParamMaskFeatherWidth = 3900,
        ParamMaskInverseRegion = 4000,
        ParamMaskCoordinateSystem = 4100,
    };

    explicit CEkGpuPositionerDesc(const char* name);
    int32_t getFlags() override { return 0x07; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};
