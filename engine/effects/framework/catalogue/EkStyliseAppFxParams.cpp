#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

// The stylise, line, texture and time effects: every declaration takes the
// engine effect's own type, default and range.

namespace {

const char* const kLineFillModeItems[][2] = {
    {"Color", "Color"},
    {"Gradient", "Gradient"},
};

const char* const kPostprocessTypeItems[][2] = {
    {"None", "None"},
    {"Glow", "Glow"},
};

} // namespace

void CEkEdgeAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Type", 100},
                                   {"Strength", 200},
                                   {"Threshold", 300},
                                   {"Width", 400},
                                   {"Color", 500},
                                   {"Keep RGB", 600},
                                   {"Sharp Intensity", 700},
                                   {"Smooth Edge", 800},
                                   {"Edge Shining", 900},
                               });
}

void CEkCartoonAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Grayscale", 100}, {"Stroke Only", 200}, {"Lut File", 300}});
}

void CEkChromaticAberrationAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"R Shift Vector", 100},
                                   {"G Shift Vector", 200},
                                   {"B Shift Vector", 300},
                                   {"Blending Mode", 400},
                                   {"Variation Mode", 500},
                                   {"Wrap Mode", 550},
                                   {"Blur Radius", 600},
                                   {"Grayscale", 700},
                               });
}

void CEkGlitterAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Quantity", 200},
                                   {"Source Path", 100},
                                   {"Minus Thresh", 300},
                                   {"Glitter Size", 400},
                               });
}

void CEkInflationAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Radius", 100}, {"Inverse", 200}});
}

void CEkMosaicAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Unit Size", 100}});
}

void CEkNoiseAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Intensity", 100},
                                   {"Density", 200},
                                   {"Grayscale", 300},
                                   {"Tex File Path", 400},
                                   {"Tex Intensity", 500},
                                   {"Tex Scale", 600},
                               });
}

void CEkOuterGlowAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Blur Radius", 100}, {"Intensity", 200}});
}

void CEkPointNetAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Tex File Path", 100}, {"Tex Scale", 200}, {"Intensity", 300}});
}

void CEkTextureStyleAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Intensity", 100}, {"Tex File Path", 200}, {"Tex Scale", 300}});
}

void CEkTextureWarpAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Tex File Path", 100}, {"Shift Vector By Luma", 200}});
}

void CEkLineColorAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   EkMenuDecl("Fill Mode", 100, kLineFillModeItems),
                                   EkMenuDecl("Postprocess Type", 500, kPostprocessTypeItems),
                                   {"Color", 200},
                                   {"Transparent Background", 400},
                                   {"Gradient Desc", 300},
                               });
}

void CEkLineRefinerAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   EkMenuDecl("Fill Mode", 400, kLineFillModeItems),
                                   {"Width Gain", 100},
                                   {"Color", 200},
                                   {"Transparent Background", 300},
                                   {"Gradient Desc", 500},
                               });
}

void CEkLineStrokingAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Desc File Path", 100},
                                   {"Desc String", 200},
                                   {"Line Color", 300},
                                   {"Background Color", 400},
                                   {"Line Width Gain", 500},
                               });
}

void CEkLineEffectAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Style", 300}, {"Angle", 100}, {"Progress", 200}});
}

void CEkSignalGeneratorAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Start Time", 100},
                                   {"Period", 200},
                                   {"Amplitude", 300},
                                   {"Amplitude Thresh", 400},
                                   {"Repeat", 500},
                                   {"Angle", 600},
                               });
}

void CEkStaticFrameAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Start Time", 100}, {"Interval", 200}});
}

void CEkVideoEchoAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Echo Frame Count", 100},
                                   {"Echo Frame Interval", 200},
                                   {"Opacity Array", 300},
                                   {"Color Array", 400},
                               });
}
