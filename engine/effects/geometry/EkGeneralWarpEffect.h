#pragma once

#include "engine/effects/geometry/EkFaceWarpEffect.h"

// "general warp": the control points of one warp description file (type
// "general"), applied with the "Warp Degree".
class CEkGeneralWarpEffect : public CEkFaceWarpEffect {
protected:
    float warpDegree(IEkEffectSettings* settings, uint32_t kind) override;
    // Reloads when the file changes, or on every frame with "No Warp Info Cache".
    void updateWarpDescriptions(IEkEffectSettings* settings,
                                CEkWarpEffectContext* context) override;
    bool hasActiveWarp(IEkEffectSettings* settings, int64_t time) override;
    void collectWarpEntries(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                            std::vector<SEkWarpEntry>& entries) override;
};
