/*
 * Builds the value that identifies a layer's pipelines, and compares and hashes it so that it can
 * serve as a map key. Frame state supplies the multisample, depth and colour-format parts, the
 * scene layer supplies bias and blending, and the layer info supplies topology and vertex
 * attributes. A separate function picks the program kind and attribute bits of a model from its
 * shading, skinning and maps. Nothing here keeps state, so equal inputs give equal keys.
 */
#include "engine/storyboard3d/renderer/EkStoryboard3DPipelineKey.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cstring>
#include <functional>

namespace {

// The pipeline's colour format of a half-float output.
constexpr int32_t kHalfFloatColorFormat = 9;
// EEk3DAttribute bits.
constexpr int32_t kPosition = 1, kTexCoords = 2, kNormals = 4, kBones = 8, kTangents = 16;

size_t combine(size_t seed, size_t value)
{
    // The shifts make the result depend on order, so a factor of 1 with units of 2 generally
    // hashes apart from a factor of 2 with units of 1.
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

size_t floatBits(float value)
{
    // +0 and -0 compare equal, so they must hash equal.
    if (value == 0.0f)
        value = 0.0f;
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the number, so 0.25 and 0.5 stay distinct where
    // an integer cast would make both 0.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

bool SEkStoryboard3DPipelineKey::operator==(const SEkStoryboard3DPipelineKey& other) const
{
    // A new key field must be added here and to the hash. Left out here, layers that differ only
    // in it would share one pipeline set.
    return multisample == other.multisample && depthTest == other.depthTest &&
           polygonOffsetFactor == other.polygonOffsetFactor &&
           polygonOffsetUnits == other.polygonOffsetUnits && blendPreset == other.blendPreset &&
           topology == other.topology && colorFormat == other.colorFormat &&
           vertexAttributes == other.vertexAttributes;
}

size_t SEkStoryboard3DPipelineKeyHash::operator()(const SEkStoryboard3DPipelineKey& key) const
{
    // The two flags take bits 0 and 1, so the seed is 0 to 3; depth test alone gives 2.
    size_t seed = size_t(key.multisample) | size_t(key.depthTest) << 1;
    seed = combine(seed, floatBits(key.polygonOffsetFactor));
    seed = combine(seed, floatBits(key.polygonOffsetUnits));
    seed = combine(seed, size_t(uint32_t(key.blendPreset)));
    seed = combine(seed, size_t(uint32_t(key.topology)));
    seed = combine(seed, size_t(uint32_t(key.colorFormat)));
    return combine(seed, size_t(uint32_t(key.vertexAttributes)));
}

int32_t EkStoryboard3DBlendPreset(int32_t blendingMode)
{
    if (blendingMode >= 0 && blendingMode <= 5)
        return blendingMode + 1;
    ekCritical() << "Can't support blend mode type = " << blendingMode << " in storyboard3d.";
    return 0;
}

void EkStoryboard3DApplyLayerToKey(const CEkStoryboard3DLayer& layer,
                                   SEkStoryboard3DPipelineKey& key)
{
    key.polygonOffsetFactor = layer.polygonOffsetFactor;
    key.polygonOffsetUnits = layer.polygonOffsetUnits;
    key.blendPreset = EkStoryboard3DBlendPreset(layer.blendingMode);
}

SEkStoryboard3DPipelineKey EkStoryboard3DMakePipelineKey(const SEkStoryboard3DFrameState& frame,
                                                         const CEkStoryboard3DLayerInfo& info)
{
    SEkStoryboard3DPipelineKey key;
    key.multisample = frame.multisample;
    key.depthTest = frame.depthTest;
    // Without a scene layer the key keeps its defaults: no bias and blend preset 0.
    if (info.sceneLayer)
        EkStoryboard3DApplyLayerToKey(*info.sceneLayer, key);
    key.colorFormat = frame.colorBufferSlot == 1 ? kHalfFloatColorFormat : 0;
    if (info.valid) {
        key.topology = int32_t(info.topology());
        key.vertexAttributes = int32_t(info.vertexAttributes());
    }
    return key;
}

SEkStoryboard3DScenePipelineKind EkStoryboard3DScenePipelineKind(bool standardShading, bool skinned,
                                                                 bool hasMaps)
{
    using Kind = EkStoryboard3DProgramKind;
    constexpr int32_t base = kPosition | kTexCoords;
    // Maps count only with standard shading: an unshaded skinned model gets 1|2|8 = 11 with or
    // without them, a shaded skinned one with maps gets 31.
    if (!standardShading)
        return skinned
                   ? SEkStoryboard3DScenePipelineKind{Kind::BoneAnimationNoShading, base | kBones}
                   : SEkStoryboard3DScenePipelineKind{Kind::NoShading, base};
    if (hasMaps)
        return skinned ? SEkStoryboard3DScenePipelineKind{Kind::BoneAnimationAdvancedShading,
                                                          base | kNormals | kBones | kTangents}
                       : SEkStoryboard3DScenePipelineKind{Kind::AdvancedShading,
                                                          base | kNormals | kTangents};
    return skinned ? SEkStoryboard3DScenePipelineKind{Kind::BoneAnimationStandardShading,
                                                      base | kNormals | kBones}
                   : SEkStoryboard3DScenePipelineKind{Kind::StandardShading, base | kNormals};
}
