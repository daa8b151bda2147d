#include "engine/effects/framework/catalogue/EkFaceWarpFeatures.h"
#include "engine/effects/framework/catalogue/EkVideoAppFxDescs.h"

// The beauty, face-shape and segmentation effects: every declaration takes
// the engine effect's own type, default and range.

void CEkBeautyAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Strength", 100},
                                   {"Whitening", 200},
                                   {"Reddening", 300},
                                   {"Default Beauty Enabled", 400},
                                   {"Default Intensity", 500},
                                   {"Default Sharpen Enabled", 600},
                                   {"Default Beauty Lut File", 700},
                                   {"Whitening Lut File", 800},
                                   {"Reddening Lut File", 900},
                                   {"Whitening Lut Enabled", 1000},
                                   {"Fast Mode Enabled", 1100},
                               });
}

void CEkNeatAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Intensity", 100},
                                   {"Details Intensity", 200},
                                   {"Blur Thresh", 300},
                                   {"Blur Radius", 400},
                               });
}

void CEkFreckleAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Level", 100}});
}

void CEkSpecificWarpEffectAppFxDesc::defineParams()
{
    std::string names[kEkSpecificWarpFeatureCount];
    std::vector<SEkAppFxParamDecl> degrees;
    for (int i = 0; i < kEkSpecificWarpFeatureCount; ++i) {
        names[i] = EkFaceWarpParamName(kEkFaceWarpFeatures[i], "Degree");
        degrees.push_back({names[i].c_str(), kEkFaceWarpFeatures[i].specificWarpDegree});
    }
    EkDeclareAppFxParams(this, degrees);
    EkDeclareAppFxParams(this, {
                                   {"Input Landmark Type", 110},
                                   {"Process Landmark Type", 120},
                                   {"Warp Enabled", 130},
                                   {"Face Landmarks", 100},
                               });
}

void CEkGeneralWarpEffectAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Warp Degree", 120},
                                   {"Description File", 130},
                                   {"Description", 140},
                                   {"Face Landmarks", 100},
                                   {"No Warp Info Cache", 160},
                               });
}

void CEkSegmentationAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {
                                   {"Segment Type", 100},
                                   {"Inverse Segment", 200},
                                   {"Output Mask", 300},
                               });
}

void CEkSegmentationEdgeAppFxDesc::defineParams()
{
    EkDeclareAppFxParams(this, {{"Width", 100}, {"Color", 200}});
}
