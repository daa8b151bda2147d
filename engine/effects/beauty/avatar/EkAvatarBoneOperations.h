#pragma once

#include "engine/effects/beauty/avatar/EkCustomAvatarPackage.h"

#include <array>
#include <cstdint>

class CEkMatrix4x4;
class CEkStoryboard3DMorphingInfo;

// The face-shape parameters of "custom avatar" in kind order: nose bridge
// height, nose tip size and lip thickness (-1 to 1); eye, malar and chin
// type (option indices).
struct SEkAvatarShapeValues {
    std::array<float, 3> floats{};
    std::array<int32_t, 3> options{};
};

// The kind names of the float and option parameters and the name prefixes
// of the nine material groups; an unknown index yields an empty name.
CEkString EkAvatarFloatKindName(int32_t index);
CEkString EkAvatarEnumKindName(int32_t index);
CEkString EkAvatarMaterialPrefix(int32_t index);

// The two operations on one bone as one: scales multiply, translations add
// and the rotations compose (the added one after the existing one). Nothing
// happens when the bone names differ.
void EkCombineBoneOperation(SEkBoneOperation* existing, const SEkBoneOperation& added);
// Inserts the operation under its bone, or combines it with the one there.
void EkMergeBoneOperation(CEkStoryboard3DBoneOpInfo* info, const SEkBoneOperation& operation);

// The operations the package's tables give the shape values: float kinds
// weighted by |v| from their "maxValue" or "minValue" lists (nothing within
// 1e-5 of 0), option kinds from the option of that index, all merged by bone.
void EkBuildBoneOperations(const CEkCustomAvatarPackage& package,
                           const SEkAvatarShapeValues& values, CEkStoryboard3DBoneOpInfo* info);

// Closes the eyes by the expression weights "avatar_eye_left_close" and
// "avatar_eye_right_close": the rotation and translation of every bone named
// "eye_..._L" (or "_R") shrink by (1 - weight); scales stay.
void EkApplyEyeClosing(CEkStoryboard3DBoneOpInfo* info, const CEkStoryboard3DMorphingInfo* weights);

// Turns the "neck" bone by 0.9 of the face pose's angles, seen upright for a
// video turned by `orientation` quarter turns; replaces any neck operation.
void EkApplyNeckRotation(CEkStoryboard3DBoneOpInfo* info, int32_t orientation,
                         const CEkMatrix4x4& facePose);

// The camera's up direction for a video turned by `orientation` quarter
// turns; (0, 1, 0) for values outside 0 to 3.
std::array<float, 3> EkAvatarUpDirection(int32_t orientation);
