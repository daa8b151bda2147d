#include "engine/effects/framework/catalogue/EkFaceWarpFeatures.h"

// The ids follow feature by feature (strategy +50, file +75 from the
// degree), except "Face Size", declared third with the ids after "Mouth
// Corner Lift", and the last two, whose three ids are consecutive.
const SEkFaceWarpFeature kEkFaceWarpFeatures[kEkFaceWarpFeatureCount] = {
    {"Eye Size", true, 140, 1600, 1650, 1675},
    {"Eye Corner Stretch", false, 150, 1700, 1750, 1775},
    {"Face Size", true, 300, 3200, 3250, 3275},
    {"Face Width", true, 160, 1800, 1850, 1875},
    {"Face Length", true, 170, 1900, 1950, 1975},
    {"Forehead Height", true, 180, 2000, 2050, 2075},
    {"Hairline Height", true, 190, 2100, 2150, 2175},
    {"Malar Width", true, 200, 2200, 2250, 2275},
    {"Jaw Width", true, 210, 2300, 2350, 2375},
    {"Chin Length", true, 220, 2400, 2450, 2475},
    {"Eyebrow Width", true, 230, 2500, 2550, 2575},
    {"Eye Distance", true, 240, 2600, 2650, 2675},
    {"Nose Length", true, 250, 2700, 2750, 2775},
    {"Nose Width", true, 260, 2800, 2850, 2875},
    {"Mouth Size", true, 270, 2900, 2950, 2975},
    {"Mouth Width", true, 280, 3000, 3050, 3075},
    {"Mouth Corner Lift", false, 290, 3100, 3150, 3175},
    {"Temple Width", true, 0, 3276, 3277, 3278},
    {"Head Size", true, 0, 3279, 3280, 3281},
};

std::string EkFaceWarpParamName(const SEkFaceWarpFeature& feature, const char* ending)
{
    return std::string(feature.word) + (feature.warpInName ? " Warp " : " ") + ending;
}
