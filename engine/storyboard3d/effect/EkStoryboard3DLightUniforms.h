#pragma once

#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"

#include <cstdint>

class CEkExpressionVarCtx;
class CXraUniformBlockWriter;
struct SEkStoryboard3DFrameState;

// The lights of a frame as the lit programs read them, in eye space.
// Entries of lights that could not be evaluated stay zero.
struct SEkStoryboard3DLightUniforms {
    enum Type : int32_t { Directional = 0, Point = 1 };

    int32_t count = 1;
    int32_t types[kEkStoryboard3DMaxLights] = {};
    float colors[kEkStoryboard3DMaxLights][3] = {};
    float positions[kEkStoryboard3DMaxLights][3] = {};
    float directions[kEkStoryboard3DMaxLights][3] = {};
    // Quadratic, linear and constant factors of the distance falloff.
    float attenuations[kEkStoryboard3DMaxLights][3] = {};

    // Appends lightCount, lightSourceType, lightSourceColor,
    // lightSourcePos, lightSourceDir and lightSourceAttenuation.
    void write(CXraUniformBlockWriter& writer) const;
};

// The frame's lights at its time: a point light gives its colour times its
// intensity, its eye-space position and a decay that halves its strength at
// "halfDecayDistance" ("linear" or "quadratic"; anything else does not
// decay); a directional light its eye-space -z axis. Another kind logs
// "Invalid light type!" and leaves its entry unset. With no light at all,
// entry 0 is a black light down -z, so that only emitted colour shows.
SEkStoryboard3DLightUniforms EkStoryboard3DComputeLightUniforms(const SEkStoryboard3DFrameState& frame,
                                                                const CEkExpressionVarCtx* vars);
