#include "engine/effects/framework/catalogue/EkPresetAppFxDescs.h"

namespace {

// A preset filter: its colour description over the input, drawn without a
// background.
void fixFilterDescription(CEkAppFxDesc* desc, const char* path)
{
    EkFixAppFxEngineParams(desc, {
                                     {100, SEkFxParamVal::fromString(CEkString(path))},
                                     {300, SEkFxParamVal::fromBool(true)},
                                 });
}

// A wipe: its mask description and, for some, an overlay description, each
// in one variant per aspect ratio.
void fixWipeDescriptions(CEkAppFxDesc* desc, const char* maskPath, const char* overlayPath)
{
    EkFixAppFxEngineParams(desc, {{100, SEkFxParamVal::fromString(CEkString(maskPath)), true}});
    if (overlayPath)
        EkFixAppFxEngineParams(desc,
                               {{200, SEkFxParamVal::fromString(CEkString(overlayPath)), true}});
}

// A 3D transition: its scene, in one variant per aspect ratio, over the
// background colour the user picks.
void fixSceneDescription(CEkAppFxDesc* desc, const char* path)
{
    EkFixAppFxEngineParams(desc, {{100, SEkFxParamVal::fromString(CEkString(path)), true}});
    EkDeclareAppFxParams(desc, {{"Background Color", 200}});
}

} // namespace

void CEkSageAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/sage/fx.xml");
}

void CEkMaidAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/maid/fx.xml");
}

void CEkMaceAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/mace/fx.xml");
}

void CEkLaceAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/lace/fx.xml");
}

void CEkMallAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/mall/fx.xml");
}

void CEkSapAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/sap/fx.xml");
}

void CEkSaraAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/sara/fx.xml");
}

void CEkPinkyAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/pinky/fx.xml");
}

void CEkSweetAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/sweet/fx.xml");
}

void CEkFreshAppFxDesc::defineParams()
{
    fixFilterDescription(this, ":/appfx/storyboard/filter/fresh/fx.xml");
}

void CEkStretchInAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/stretchin/wipemask.xml", nullptr);
}

void CEkDipToBlackAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/diptoblack/wipemask.xml",
                        ":/appfx/storyboard/transition/diptoblack/wipeoverlay.xml");
}

void CEkDipToWhiteAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/diptowhite/wipemask.xml",
                        ":/appfx/storyboard/transition/diptowhite/wipeoverlay.xml");
}

void CEkLensFlareAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/lensflare/wipemask.xml",
                        ":/appfx/storyboard/transition/lensflare/wipeoverlay.xml");
}

void CEkStarAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/star/wipemask.xml", nullptr);
}

void CEkPushToRightAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/pushright/wipemask.xml", nullptr);
}

void CEkPushToTopAppFxDesc::defineParams()
{
    fixWipeDescriptions(this, ":/appfx/storyboard/transition/pushup/wipemask.xml", nullptr);
}

void CEkTurningAppFxDesc::defineParams()
{
    fixSceneDescription(this, ":/appfx/storyboard/transition/turning/transition3d.xml");
}

void CEkUpperLeftIntoAppFxDesc::defineParams()
{
    fixSceneDescription(this, ":/appfx/storyboard/transition/pushbottomright/transition3d.xml");
}

void CEkSwapAppFxDesc::defineParams()
{
    fixSceneDescription(this, ":/appfx/storyboard/transition/swap/transition3d.xml");
}

void CEkPageCurlAppFxDesc::defineParams()
{
    // The engine's second mode, whatever its own default.
    EkFixAppFxEngineParams(this, {{100, SEkFxParamVal::fromMenu(1)}});
    EkDeclareAppFxParams(this, {
                                   {"Progress", 1400},
                                   {"Curling Angle", 300},
                                   {"Curling Raduis", 400},
                                   {"Light Is Visible", 1200},
                                   {"Light Color Red", 500},
                                   {"Light Color Green", 600},
                                   {"Light Color Blue", 700},
                                   {"Light Strength", 800},
                                   {"Light Rotation X", 900},
                                   {"Light Rotation Y", 1000},
                                   {"Light Rotation Z", 1100},
                               });
}
