#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

// The lens, distortion and layout effects: every declaration takes the
// engine effect's own type, default and range.

namespace {

const char* const kGridModeItems[][2] = {
    {"Grid", "Grid"},
    {"Line", "Line"},
    {"Point", "Point"},
};

} // namespace

void CEkCameraDistortionAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Intensity", 100},
                                   {"Wrap Mode", 200},
                                   {"Center X", 300},
                                   {"Center Y", 400},
                                   {"K1 X", 500},
                                   {"K2 X", 600},
                                   {"K3 X", 700},
                                   {"K1 Y", 800},
                                   {"K2 Y", 900},
                                   {"K3 Y", 1000},
                               });
}

void CEkOpticalCompensationAppFxDesc::defineParams()
{
    // The engine's axis keyword goes by "X"; its y-axis switch (600) has no
    // display name.
    EkDeclareAppFxParams(this, {
                                   {"FOV", 100},
                                   {"Invert", 200},
                                   {"X", 300},
                                   {"Wrap Mode", 400},
                                   {"Enable Axis X", 500},
                                   {"Center X", 700},
                                   {"Center Y", 800},
                                   {"Compensation Mode", 900},
                               });
}

void CEkVRRotationAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Angle X", 100}, {"Angle Y", 200}});
}

void CEkMultiShotsAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Horizontal Shot Count", 100}, {"Vertical Shot Count", 200}});
}

void CEkEmptinessAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Length", 100}});
}

void CEkKaleidoAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Amount", 100}});
}

void CEkLiquefactionAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this,
                         {{"Point X", 100}, {"Point Y", 200}, {"Radius", 300}, {"Type", 400}});
}

void CEkWaterRippleAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Pattern Path", 100}});
}

void CEkNoiseWaveAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Wave Length", 100},
                                   {"Wave Amplify", 200},
                                   {"Noise Magnitude", 300},
                                   {"Wave Frequency", 400},
                               });
}

void CEkGridAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Amplitude", 100}, EkMenuDecl("Mode", 200, kGridModeItems)});
}
