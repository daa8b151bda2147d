#pragma once

#include <cstdint>
#include <string>

// The facial features of the face-shape warps, in declaration order: the
// "Specific Warp Effect" declares the first seventeen, "AR Scene" all
// nineteen.
struct SEkFaceWarpFeature {
    const char* word;
    bool warpInName; // "Eye Corner Stretch" and "Mouth Corner Lift" omit "Warp"
    int32_t specificWarpDegree;
    int32_t arSceneDegree;
    int32_t arSceneStrategy;
    int32_t arSceneDescriptionFile;
};

inline constexpr int kEkSpecificWarpFeatureCount = 17;
inline constexpr int kEkFaceWarpFeatureCount = 19;
extern const SEkFaceWarpFeature kEkFaceWarpFeatures[kEkFaceWarpFeatureCount];

// The feature's display name with its ending: "Degree", "Strategy" or
// "Custom Description File".
std::string EkFaceWarpParamName(const SEkFaceWarpFeature& feature, const char* ending);
