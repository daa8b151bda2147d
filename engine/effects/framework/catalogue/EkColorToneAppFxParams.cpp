#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

// The colour and tone effects: every declaration takes the engine effect's
// own type, default and range.

namespace {

const char* const kKeyerModeItems[][2] = {
    {"Master Mode", "Master Mode"},
    {"Hsv Mode", "Hsv Mode"},
    {"RGB Mode", "RGB Mode"},
};

} // namespace

void CEkCCBasicAppFxDesc::defineParams()
{
    // Four tonal ranges of twelve quantities each; the shadows range skips
    // ids 2000 and 2100, which the engine effect does not define.
    EkDeclareAppFxParams(this, {
                                   {"Is Process Other Tones", 6000},
                                   {"Master Saturation", 100},
                                   {"Master Contrast", 200},
                                   {"Master Balance Hue", 300},
                                   {"Master Balance Strength", 400},
                                   {"Master Gain Master", 500},
                                   {"Master Gain Red", 600},
                                   {"Master Gain Green", 700},
                                   {"Master Gain Blue", 800},
                                   {"Master Offset Master", 900},
                                   {"Master Offset Red", 1000},
                                   {"Master Offset Green", 1100},
                                   {"Master Offset Blue", 1200},
                                   {"Shadows Saturation", 1300},
                                   {"Shadows Contrast", 1400},
                                   {"Shadows Balance Hue", 1500},
                                   {"Shadows Balance Strength", 1600},
                                   {"Shadows Gain Master", 1700},
                                   {"Shadows Gain Red", 1800},
                                   {"Shadows Gain Green", 1900},
                                   {"Shadows Gain Blue", 2200},
                                   {"Shadows Offset Master", 2300},
                                   {"Shadows Offset Red", 2400},
                                   {"Shadows Offset Green", 2500},
                                   {"Shadows Offset Blue", 2600},
                                   {"Midtones Saturation", 2700},
                                   {"Midtones Contrast", 2800},
                                   {"Midtones Balance Hue", 2900},
                                   {"Midtones Balance Strength", 3000},
                                   {"Midtones Gain Master", 3100},
                                   {"Midtones Gain Red", 3200},
                                   {"Midtones Gain Green", 3300},
                                   {"Midtones Gain Blue", 3400},
                                   {"Midtones Offset Master", 3500},
                                   {"Midtones Offset Red", 3600},
                                   {"Midtones Offset Green", 3700},
                                   {"Midtones Offset Blue", 3800},
                                   {"Highlights Saturation", 3900},
                                   {"Highlights Contrast", 4000},
                                   {"Highlights Balance Hue", 4100},
                                   {"Highlights Balance Strength", 4200},
                                   {"Highlights Gain Master", 4300},
                                   {"Highlights Gain Red", 4400},
                                   {"Highlights Gain Green", 4500},
                                   {"Highlights Gain Blue", 4600},
                                   {"Highlights Offset Master", 4700},
                                   {"Highlights Offset Red", 4800},
                                   {"Highlights Offset Green", 4900},
                                   {"Highlights Offset Blue", 5000},
                               });
}

void CEkColorPropertyAppFxDesc::defineParams()
{
    // Three master controls of the same engine effect; "Brightness" is the
    // master gain.
    EkDeclareAppFxParams(this, {{"Brightness", 500}, {"Saturation", 100}, {"Contrast", 200}});
}

void CEkBasicImageAdjustAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Exposure", 100},
                                   {"Highlight", 200},
                                   {"Shadow", 300},
                                   {"Brightness", 400},
                                   {"Contrast", 500},
                                   {"Blackpoint", 600},
                                   {"Saturation", 700},
                                   {"Vibrance", 800},
                                   {"Video Mode", 900},
                               });
}

void CEkTintAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Temperature", 100}, {"Tint", 200}});
}

void CEkColorOffsetAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Color", 100}});
}

void CEkFillColorAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Color", 100}, {"Fill Luma", 200}});
}

void CEkLutAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Data File Path", 100}, {"Intensity", 200}});
}

void CEkHDRAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Type", 100},
                                   {"Luminance", 200},
                                   {"Matrix In", 300},
                                   {"Matrix Out", 400},
                               });
}

void CEkMasterKeyerAppFxDesc::defineParams()
{
    // "Softeness Amendment" is the name projects store, spelling and all.
    EkDeclareAppFxParams(this, {
                                   {"Key Color", 100},
                                   {"Softeness Amendment", 200},
                                   {"Spill Removal", 300},
                                   {"Spill Removal Intensity", 400},
                                   {"Shrink Intensity", 500},
                                   {"Disable Premultiply", 600},
                                   EkMenuDecl("Keyer Mode", 700, kKeyerModeItems),
                                   {"Aperture", 800},
                                   {"Sat Width", 900},
                                   {"Val Width", 1000},
                                   {"Hue Roll Off", 1100},
                                   {"Sat Roll Off", 1200},
                                   {"Val Roll Off", 1300},
                                   {"RGB Softness", 1400},
                               });
}

void CEkSetAlphaAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Alpha File", 100}, {"Clip Trim Used", 200}});
}

void CEkVignetteAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Degree", 100},
                                   {"Color", 110},
                                   {"Min Alpha", 120},
                                   {"Max Alpha", 130},
                               });
}
