/*
 * Evaluates a frame's lights into fixed-size tables in eye space and writes those tables to a
 * uniform block. EkStoryboard3DComputeLightUniforms() reads each light's parameters at the frame's
 * time and moves it by the frame's view matrix; write() then emits the result in the order the
 * block expects. An entry keeps the index of its light in the frame, even when a light before it
 * is skipped.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DLightUniforms.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLight.h"

#include <algorithm>
#include <cmath>

namespace {

void store(float (&target)[3], const CEkVector3D& value)
{
    target[0] = value.x();
    target[1] = value.y();
    target[2] = value.z();
}

// Light reaches half its strength at distance d.
void decay(const CEkString& mode, float d, float (&attenuation)[3])
{
    // The factors suit a strength of one over their weighted sum, which is a half when the sum is
    // 2. For d = 200, linear gives 0.01 * 200 = 2 and quadratic 0.00005 * 40000 = 2. The constant
    // is cleared in both modes, or the sum at d would be 3.
    attenuation[0] = attenuation[1] = 0.0f;
    attenuation[2] = 1.0f;
    if (mode == CEkLatin1String("linear")) {
        attenuation[1] = 2.0f / d;
        attenuation[2] = 0.0f;
    } else if (mode == CEkLatin1String("quadratic")) {
        attenuation[0] = 2.0f / (d * d);
        attenuation[2] = 0.0f;
    }
}

// In face-matrix mode point lights follow the face's position, not its turn.
CEkMatrix4x4 pointLightPlacement(const SEkStoryboard3DFrameState& frame)
{
    CEkMatrix4x4 placement;
    if (frame.faceMode) {
        const CEkMatrix4x4 face = frame.facePose * frame.faceAdjustment;
        // Column 3 holds the translation of the combined matrix; copying it alone leaves out
        // rotation and scale.
        placement.translate(face(0, 3), face(1, 3), face(2, 3));
    }
    return placement;
}

} // namespace

void SEkStoryboard3DLightUniforms::write(CXraUniformBlockWriter& writer) const
{
    writer.WriteInt(count);
    // Exactly three types go out as one vector, so a change of kEkStoryboard3DMaxLights must
    // change this line too, unlike the arrays below.
    writer.WriteIVec3(types[0], types[1], types[2]);
    for (const auto* table : {&colors, &positions, &directions, &attenuations})
        writer.WriteVec3Array(&(*table)[0][0], kEkStoryboard3DMaxLights);
}

SEkStoryboard3DLightUniforms EkStoryboard3DComputeLightUniforms(const SEkStoryboard3DFrameState& frame,
                                                                const CEkExpressionVarCtx* vars)
{
    static const CEkString kColor[3] = {CEkString("colorR"), CEkString("colorG"),
                                        CEkString("colorB")};
    static const CEkString kIntensity("intensity");
    static const CEkString kDecayMode("decayMode");
    static const CEkString kHalfDecayDistance("halfDecayDistance");

    SEkStoryboard3DLightUniforms uniforms;
    // Lights past the maximum are dropped, in the order of the frame's list.
    const size_t count = std::min<size_t>(frame.lights.size(), kEkStoryboard3DMaxLights);
    if (count == 0) {
        uniforms.types[0] = SEkStoryboard3DLightUniforms::Directional;
        uniforms.directions[0][2] = -1.0f;
        uniforms.attenuations[0][2] = 1.0f;
        return uniforms;
    }
    uniforms.count = int32_t(count);
    const double time = frame.time;
    for (size_t i = 0; i < count; ++i) {
        CEkStoryboard3DLight* light = frame.lights[i];
        SEkStoryboardEffectInfo* params = light ? light->internalEffect.get() : nullptr;
        const bool known = light && (light->lightType == CEkStoryboard3DLight::PointLight ||
                                     light->lightType == CEkStoryboard3DLight::DirectionalLight);
        if (!known || !params) {
            ekCritical() << "Invalid light type!";
            // The skipped light still counts in uniforms.count; its zero colour makes it add
            // nothing.
            continue;
        }
        const float intensity = float(params->getFloatParam(kIntensity, time, vars));
        for (int c = 0; c < 3; ++c)
            uniforms.colors[i][c] = float(params->getFloatParam(kColor[c], time, vars)) * intensity;
        const CEkMatrix4x4 eyeWorld = frame.view * light->worldTransform;
        if (light->lightType == CEkStoryboard3DLight::PointLight) {
            uniforms.types[i] = SEkStoryboard3DLightUniforms::Point;
            // The face's offset is applied after the light's own world transform and before the
            // view, so it shifts the light in world space.
            const CEkMatrix4x4 placed = frame.view * pointLightPlacement(frame) *
                                        light->worldTransform;
            store(uniforms.positions[i], placed.map(CEkVector3D(0.0f, 0.0f, 0.0f)));
            decay(params->getStringParam(kDecayMode, time, vars),
                  float(params->getFloatParam(kHalfDecayDistance, time, vars)),
                  uniforms.attenuations[i]);
        } else {
            uniforms.types[i] = SEkStoryboard3DLightUniforms::Directional;
            // Subtracting the mapped origin cancels the translation: under a pure shift by (5, 0,
            // 0), (5, 0, -1) - (5, 0, 0) leaves (0, 0, -1). Normalizing then removes any scale.
            const CEkVector3D direction = eyeWorld.map(CEkVector3D(0.0f, 0.0f, -1.0f)) -
                                          eyeWorld.map(CEkVector3D(0.0f, 0.0f, 0.0f));
            store(uniforms.directions[i], direction.normalized());
            uniforms.attenuations[i][2] = 1.0f;
        }
    }
    return uniforms;
}
