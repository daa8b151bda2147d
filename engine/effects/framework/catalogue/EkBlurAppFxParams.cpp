#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

// The blur, sharpen and denoise effects: every declaration takes the engine
// effect's own type, default and range.

namespace {

// "Fast Blur" and "Gaussian Blur" declare alike; their engine effects bound
// the radius differently.
void declareRadius(CEkAppFxDesc* desc)
{
    EkDeclareAppFxParams(desc, {{"Radius", 100}});
}

} // namespace

void CEkFastBlurAppFxDesc::defineParams()
{
    declareRadius(this);
}

void CEkGaussianBlurAppFxDesc::defineParams()
{
    declareRadius(this);
}

void CEkDirBlurAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Length", 100}, {"Angle", 200}, {"Mipmap", 300}});
}

void CEkZoomBlurAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this,
                         {{"Length", 100}, {"Center X", 200}, {"Center Y", 300}, {"Mipmap", 400}});
}

void CEkSpiralBlurAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Center X", 100},
                                   {"Center Y", 200},
                                   {"Radius", 300},
                                   {"Angle", 400},
                                   {"Rotation Angle", 500},
                                   {"Full Screen", 600},
                                   {"Mipmap", 700},
                               });
}

void CEkParticleBlurAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Radius", 100}, {"Angle", 200}});
}

void CEkSurfaceBlurAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Thresh", 100}, {"Radius", 200}});
}

void CEkBilateralFilterAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Intensity", 100}, {"Norm Factor", 200}, {"Sample Count", 300}});
}

void CEkDenoiseAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Intensity", 100}});
}

void CEkSharpenAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Radius", 100}, {"Amount", 200}});
}

void CEkHighpassAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Radius", 100}, {"Surface Blur Thresh", 200}});
}

void CEkDefinitionAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Intensity", 100}, {"Highlight Boost", 110}});
}
