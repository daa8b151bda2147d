#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/catalogue/EkAppFxPackageLookups.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/effects/EkAppFxInstance.h"

// The placement, transform, shape and mask effects: every declaration takes
// the engine effect's own type, default and range.

namespace {

const char* const kPlacementFillModeItems[][2] = {
    {"PanAndScan", "Pan And Scan"},
    {"AspectFit", "Aspect Fit"},
    {"Stretch", "Stretch"},
};

const char* const kWrapModeItems[][2] = {
    {"Clamp To Edge", "Clamp To Edge"},
    {"Mirrored Repeat", "Mirrored Repeat"},
    {"Repeat", "Repeat"},
};

const char* const kBackgroundModeItems[][2] = {
    {"Color Solid", "Solid Color"},
    {"Blur", "Blur"},
    {"Image File", "Image File"},
};

const char* const kShapeTypeItems[][2] = {
    {"Rectangle", "Rectangle"},
    {"Ellipse", "Ellipse"},
    {"Path", "Path"},
};

const char* const kShapeFillModeItems[][2] = {
    {"Color", "Color"},
    {"Gradient", "Gradient"},
};

// "Mask Generator" and "Shape Mask" begin alike.
void declareRegionMask(CEkAppFxDesc* desc)
{
    EkDeclareAppFxParams(desc, {
                                   {"Region Info", 200},
                                   {"Feather Width", 100},
                                   {"Keep RGB", 300},
                                   {"Inverse Region", 400},
                                   {"Coordinate System", 500},
                                   {"Feather Compensation", 600},
                               });
}

// A package slot of the positioner: its id parameter and the engine ids its
// file and storyboard-3D flag go to.
struct SEkPositionerPackageSlot {
    const char* packageId;
    int32_t descriptionFile;
    int32_t isStoryboard3D;
};

constexpr SEkPositionerPackageSlot kPositionerPackageSlots[] = {
    {"Package Id", 1900, 2100},
    {"Post Package Id", 2300, 2500},
    {"Package2 Id", 2900, 3100},
    {"Post Package2 Id", 3300, 3500},
};

} // namespace

void CEkPositionerAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   EkMenuDecl("Fill Mode", 100, kPlacementFillModeItems),
                                   {"Scan Value", 120},
                                   {"Pan Value", 110},
                                   {"Scale X", 130},
                                   {"Scale Y", 200},
                                   {"Rotation", 300},
                                   {"Anchor X", 400},
                                   {"Anchor Y", 500},
                                   {"Trans X", 600},
                                   {"Trans Y", 700},
                                   {"Enable MultiSample", 810},
                                   {"Opacity", 800},
                                   EkMenuDecl("Wrap Mode", 1600, kWrapModeItems),
                                   EkMenuDecl("Background Mode", 1300, kBackgroundModeItems),
                                   {"Background Color", 1400},
                                   {"Background Image", 1410},
                                   {"Background Image Pan", 1420},
                                   {"Background Blur Radius", 1500},
                                   {"Enable Background Rotation", 1510},
                                   {"Resource Dir", 1700},
                                   {"Package Id", 1800},
                                   {"Description File", 1900},
                                   {"Description String", 2000},
                                   {"Is Storyboard 3D", 2100},
                                   {"Post Package Id", 2200},
                                   {"Post Description File", 2300},
                                   {"Post Description String", 2400},
                                   {"Is Post Storyboard 3D", 2500},
                                   {"Package Effect In", 2600},
                                   {"Package Effect Out", 2700},
                                   {"Package2 Id", 2800},
                                   {"Package2 Description File", 2900},
                                   {"Package2 Description String", 3000},
                                   {"Package2 Is Storyboard 3D", 3100},
                                   {"Post Package2 Id", 3200},
                                   {"Post Package2 Description File", 3300},
                                   {"Post Package2 Description String", 3400},
                                   {"Package2 Is Post Storyboard 3D", 3500},
                                   {"Package2 Effect In", 3600},
                                   {"Package2 Effect Out", 3700},
                                   {"Mask Region Info", 3800},
                                   {"Mask Feather Width", 3900},
                                   {"Mask Inverse Region", 4000},
                                   {"Mask Coordinate System", 4100},
                               });
}

void CEkPositionerAppFxDesc::applyAssetPackageParams(CEkAppFxInstance* instance,
                                                     IEkEffectSettings* settings)
{
    IEkAssetPackageManager* manager = EkAppFxPackageManagerOf(instance);
    if (!manager)
        return;
    for (const SEkPositionerPackageSlot& slot : kPositionerPackageSlots) {
        const CEkString id = instance->getStringVal(slot.packageId);
        if (id.isEmpty())
            continue;
        CEkString file;
        CEkString kind;
        if (!manager->getVideoFxDescription(id, EkAppFxRenderAspectFlag(settings), &file, &kind))
            continue;
        settings->SetStringVal(slot.descriptionFile, file);
        const bool storyboard3D = kind.compare(CEkString("Storyboard 3D"), CaseInsensitive) == 0;
        settings->SetBooleanVal(slot.isStoryboard3D, storyboard3D);
    }
}

void CEkTransform2DAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Scale X", 100},
                                   {"Scale Y", 200},
                                   {"Rotation", 300},
                                   {"Rotation X", 310},
                                   {"Rotation Y", 320},
                                   {"Anchor X", 400},
                                   {"Anchor Y", 500},
                                   {"Trans X", 600},
                                   {"Trans Y", 700},
                                   {"Opacity", 800},
                                   {"Is Normalized Coord", 2300},
                                   EkMenuDecl("Tex Wrap Mode", 900, kWrapModeItems),
                                   {"Tex Anchor X", 1000},
                                   {"Tex Anchor Y", 1100},
                                   {"Tex Scale X", 1200},
                                   {"Tex Scale Y", 1300},
                                   {"Tex Rotation", 1400},
                                   {"Tex Trans X", 1500},
                                   {"Tex Trans Y", 1600},
                                   {"Multisample", 2200},
                               });
}

void CEkShapeAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   EkMenuDecl("Type", 100, kShapeTypeItems),
                                   {"AnchorX", 200},
                                   {"AnchorY", 300},
                                   {"ScaleX", 400},
                                   {"ScaleY", 500},
                                   {"RotZ", 600},
                                   {"TransX", 700},
                                   {"TransY", 800},
                                   {"CenterX", 900},
                                   {"CenterY", 1000},
                                   {"Width", 1100},
                                   {"Height", 1200},
                                   {"BorderRadius", 1300},
                                   {"PathDesc", 1400},
                                   EkMenuDecl("FillMode", 1500, kShapeFillModeItems),
                                   {"Color", 1600},
                                   {"GradientDesc", 1700},
                                   {"Antialiasing", 1800},
                               });
}

void CEkMaskGeneratorAppFxDesc::defineParams()
{
    declareRegionMask(this);
    EkDeclareAppFxParams(this, {{"Text Mask Description String", 700}, {"Is Caption", 1000}});
}

void CEkShapeMaskAppFxDesc::defineParams()
{
    declareRegionMask(this);
}
