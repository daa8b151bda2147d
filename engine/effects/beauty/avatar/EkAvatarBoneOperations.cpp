#include "engine/effects/beauty/avatar/EkAvatarBoneOperations.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkQuaternion.h"
#include "engine/effects/beauty/face/EkEulerAngles.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"

#include <cmath>

namespace {

constexpr float kZero = 0.00001f;

CEkString nameAt(const char* const* names, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? CEkString(names[index]) : CEkString();
}

CEkQuaternion product(const CEkQuaternion& a, const CEkQuaternion& b)
{
    return {a.scalar * b.scalar - a.x * b.x - a.y * b.y - a.z * b.z,
            a.scalar * b.x + a.x * b.scalar + a.y * b.z - a.z * b.y,
            a.scalar * b.y - a.x * b.z + a.y * b.scalar + a.z * b.x,
            a.scalar * b.z + a.x * b.y - a.y * b.x + a.z * b.scalar};
}

SEkBoneOperation weighted(const SEkBoneOperation& operation, float w)
{
    SEkBoneOperation result = operation;
    for (size_t i = 0; i < 3; ++i) {
        result.scale[i] = (operation.scale[i] - 1.0f) * w + 1.0f;
        result.rotation[i] = operation.rotation[i] * w;
        result.translation[i] = operation.translation[i] * w;
    }
    return result;
}

bool isEyeBone(const CEkString& name, const char* side)
{
    return name.startsWith(CEkString("eye_")) && name.endsWith(CEkString(side));
}

float weightOf(const CEkStoryboard3DMorphingInfo& weights, const char* name)
{
    const auto found = weights.weights().find(CEkByteArray(name));
    return found != weights.weights().end() ? found->second : 0.0f;
}

} // namespace

CEkString EkAvatarFloatKindName(int32_t index)
{
    static const char* const kNames[] = {"avatar_nose_bridge_height", "avatar_nose_tip_size",
                                         "avatar_lip_thickness"};
    return nameAt(kNames, 3, index);
}

CEkString EkAvatarEnumKindName(int32_t index)
{
    static const char* const kNames[] = {"avatar_eye_type", "avatar_malar_type",
                                         "avatar_chin_type"};
    return nameAt(kNames, 3, index);
}

CEkString EkAvatarMaterialPrefix(int32_t index)
{
    static const char* const kNames[] = {
        "avatar_skin_",     "avatar_eyeshadow_", "avatar_eyeliner_",
        "avatar_eyebrow_",  "avatar_blusher_",   "avatar_lip_",
        "avatar_mustache_", "avatar_hair_",      "avatar_background_"};
    return nameAt(kNames, 9, index);
}

void EkCombineBoneOperation(SEkBoneOperation* existing, const SEkBoneOperation& added)
{
    if (existing->text != added.text)
        return;
    for (size_t i = 0; i < 3; ++i) {
        existing->scale[i] *= added.scale[i];
        existing->translation[i] += added.translation[i];
    }
    const CEkQuaternion composed = product(
        CEkQuaternion::fromEulerAngles(added.rotation[0], added.rotation[1], added.rotation[2]),
        CEkQuaternion::fromEulerAngles(existing->rotation[0], existing->rotation[1],
                                       existing->rotation[2]));
    CEkQuaternion::getEulerAngles(composed, &existing->rotation[0], &existing->rotation[1],
                                  &existing->rotation[2]);
}

void EkMergeBoneOperation(CEkStoryboard3DBoneOpInfo* info, const SEkBoneOperation& operation)
{
    const auto inserted = info->operations.emplace(operation.text, operation);
    if (!inserted.second)
        EkCombineBoneOperation(&inserted.first->second, operation);
}

void EkBuildBoneOperations(const CEkCustomAvatarPackage& package,
                           const SEkAvatarShapeValues& values, CEkStoryboard3DBoneOpInfo* info)
{
    for (int32_t kind = 0; kind < 3; ++kind) {
        const float v = values.floats[size_t(kind)];
        const auto found = package.floatOperations().find(EkAvatarFloatKindName(kind));
        // NaN fails the test as well as a value at 0.
        if (!(std::fabs(v) > kZero) || found == package.floatOperations().end())
            continue;
        const auto& list = v > 0.0f ? found->second.maxValue : found->second.minValue;
        for (const SEkBoneOperation& operation : list)
            EkMergeBoneOperation(info, weighted(operation, std::fabs(v)));
    }
    for (int32_t kind = 0; kind < 3; ++kind) {
        const int32_t n = values.options[size_t(kind)];
        const auto found = package.enumOperations().find(EkAvatarEnumKindName(kind));
        if (n < 0 || found == package.enumOperations().end())
            continue;
        const auto option = found->second.options.find(n);
        if (option == found->second.options.end())
            continue;
        for (const SEkBoneOperation& operation : option->second.operations)
            EkMergeBoneOperation(info, operation);
    }
}

void EkApplyEyeClosing(CEkStoryboard3DBoneOpInfo* info, const CEkStoryboard3DMorphingInfo* weights)
{
    if (!weights)
        return;
    const struct {
        const char* weight;
        const char* side;
    } eyes[] = {{"avatar_eye_left_close", "_L"}, {"avatar_eye_right_close", "_R"}};
    for (const auto& eye : eyes) {
        const float c = weightOf(*weights, eye.weight);
        if (!(std::fabs(c) > kZero))
            continue;
        for (auto& entry : info->operations) {
            if (!isEyeBone(entry.first, eye.side))
                continue;
            for (size_t i = 0; i < 3; ++i) {
                entry.second.rotation[i] *= 1.0f - c;
                entry.second.translation[i] *= 1.0f - c;
            }
        }
    }
}

void EkApplyNeckRotation(CEkStoryboard3DBoneOpInfo* info, int32_t orientation,
                         const CEkMatrix4x4& facePose)
{
    CEkMatrix4x4 turn;
    turn.rotate(float(orientation) * 90.0f, 0.0f, 0.0f, 1.0f);
    std::array<float, 3> angles = EkEulerAnglesFromMatrix(turn.inverted() * facePose);
    SEkBoneOperation neck;
    neck.text = CEkString("neck");
    for (size_t i = 0; i < 3; ++i)
        // A pose that is not a rotation (NaN) leaves the neck as it is.
        neck.rotation[i] = std::isfinite(angles[i]) ? angles[i] * 0.9f : 0.0f;
    info->operations[neck.text] = neck;
}

std::array<float, 3> EkAvatarUpDirection(int32_t orientation)
{
    switch (orientation) {
    case 1:
        return {1.0f, 0.0f, 0.0f};
    case 2:
        return {0.0f, -1.0f, 0.0f};
    case 3:
        return {-1.0f, 0.0f, 0.0f};
    default:
        return {0.0f, 1.0f, 0.0f};
    }
}
