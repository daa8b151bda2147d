#pragma once

#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/effects/geometry/EkFaceWarpEffect.h"

#include <map>

// The specific warp's context: the warp context, and the description file
// each face part loaded last.
class CEkSpecificWarpEffectContext : public CEkWarpEffectContext {
public:
    using CEkWarpEffectContext::CEkWarpEffectContext;

    // Drops every item set and forgets the parts' files with them, so that
    // each part's file is loaded again.
    void clearItemsAndPartFiles();

    std::map<uint32_t, CEkString> partFiles; // by part mask
};

// "specific warp": the face parts' warps, each with its own strength and
// variant, from the built-in tables (106-point layout) or the part's own
// description file.
class CEkSpecificWarpEffect : public CEkFaceWarpEffect {
public:
    // Loads the parts' changed description files, then builds the mesh.
    int32_t computeWarpMesh(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                            int32_t width, int32_t height, SEkWarpMesh& mesh) override;

protected:
    float warpDegree(IEkEffectSettings* settings, uint32_t kind) override;
    // Loads the built-in tables when the process landmark type changes.
    void updateWarpDescriptions(IEkEffectSettings* settings,
                                CEkWarpEffectContext* context) override;
    bool hasActiveWarp(IEkEffectSettings* settings, int64_t time) override;
    void collectWarpEntries(IEkEffectSettings* settings, CEkWarpEffectContext* context,
                            std::vector<SEkWarpEntry>& entries) override;

private:
    void loadPartFiles(IEkEffectSettings* settings, CEkSpecificWarpEffectContext* context);
};
