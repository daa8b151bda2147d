// Face-shape values to bone operations: weighting by the value, combining
// operations on one bone, eye closing, the neck's head pose and the camera's
// up direction.
#include "engine/effects/beauty/avatar/EkAvatarBoneOperations.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Triple = std::array<float, 3>;

// Small hand-written operation tables and values are turned into one scale, rotation and
// translation per bone, and the results are compared with numbers worked out by hand. The tests
// build a bone info, let the engine merge float and option kinds into it, and then apply the later
// adjustments for eyes and neck to such an info. Entries are keyed by the exact bone name, and an
// absent entry means that nothing is to be done to that bone. The package is shared between tests,
// so they only read from it.
void expectTriple(const Triple& actual, const Triple& expected, const std::string& what)
{
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " component " << i;
}

// Scale, rotation and translation have the same type, so swapped arguments still compile; keep to
// this order.
SEkBoneOperation operation(const char* bone, Triple scale, Triple rotation, Triple translation)
{
    SEkBoneOperation made;
    made.text = CEkString(bone);
    made.scale = scale;
    made.rotation = rotation;
    made.translation = translation;
    return made;
}

// A package whose tables hold one float kind and one option kind on
// "nose" and "chin", and an option on "nose" too.
CEkCustomAvatarPackage& testPackage()
{
    // Static, so the files are written and parsed on the first call and later calls get the same
    // object. A test that changed it would affect the ones after it.
    static CEkCustomAvatarPackage package;
    static const bool read = [] {
        const std::string folder = EkFreshTestFolder();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is read below. Axes left out of the JSON count as neutral: 1 for a
        // scale, 0 for a rotation or translation.
        std::ofstream(folder + "/float.json") << R"({"ops": [{"name": "avatar_nose_bridge_height",
            "maxValue": [{"type": "bone", "boneName": "nose", "scale": {"x": 2},
                          "rotation": {"x": 10}, "translation": {"y": 1}}],
            "minValue": [{"type": "bone", "boneName": "nose", "scale": {"y": 3}}]}]})";
        std::ofstream(folder + "/enum.json") << R"({"ops": [{"name": "avatar_chin_type",
            "types": [{"index": 1, "subOps": [
                {"type": "bone", "boneName": "chin", "translation": {"x": 1}},
                {"type": "bone", "boneName": "nose", "scale": {"x": 0.5}, "translation": {"y": 2}}]}]}]})";
        return package.readFloatOperations(CEkString(folder.c_str()) + "/float.json") &&
               package.readEnumOperations(CEkString(folder.c_str()) + "/enum.json");
    }();
    // Checked on each call, so a failed read shows up in every test that uses the package and not
    // just in the first.
    EXPECT_TRUE(read);
    return package;
}

// A positive value weighs the maxValue operations, a negative one the minValue operations by its
// magnitude. Scales move away from 1: 0.5 turns x = 2 into 1 + (2 - 1) * 0.5 = 1.5, and -0.5 turns
// y = 3 into 1 + (3 - 1) * 0.5 = 2. Rotation and translation are simply multiplied, 10 becoming 5.
// A value close to zero, or NaN, leaves the bone without an entry.
TEST(EkAvatarBoneOperationsTest, FloatKindsWeighTheirOperationsByTheValue)
{
    const struct {
        float value;
        bool present;
        Triple scale, rotation, translation;
    } cases[] = {
        {0.5f, true, {1.5f, 1, 1}, {5, 0, 0}, {0, 0.5f, 0}},
        {-0.5f, true, {1, 2, 1}, {0, 0, 0}, {0, 0, 0}},
        {1.0f, true, {2, 1, 1}, {10, 0, 0}, {0, 1, 0}},
        {0.000005f, false, {}, {}, {}},
        {std::nanf(""), false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SEkAvatarShapeValues values;
        values.floats[0] = c.value;
        // Negative indices keep the option kinds out, so that what is found on the nose comes from
        // the float value alone.
        values.options = {-1, -1, -1};
        CEkStoryboard3DBoneOpInfo info;
        EkBuildBoneOperations(testPackage(), values, &info);
        const std::string what = "value " + std::to_string(c.value);
        ASSERT_EQ(info.operations.count(CEkString("nose")), c.present ? 1u : 0u) << what;
        // There is no entry to read in these cases.
        if (!c.present)
            continue;
        const SEkBoneOperation& nose = info.operations.at(CEkString("nose"));
        expectTriple(nose.scale, c.scale, what + " scale");
        expectTriple(nose.rotation, c.rotation, what + " rotation");
        expectTriple(nose.translation, c.translation, what + " translation");
    }
}

// The nose gets operations from both tables. Its scale is 2 * 0.5 = 1, its translation 1 + 2 = 3,
// and its rotation stays 10 because the option names none. The chin is touched by the option
// alone.
TEST(EkAvatarBoneOperationsTest, OptionKindsAddTheirOptionsOperationsMergedByBone)
{
    SEkAvatarShapeValues values;
    values.floats[0] = 1.0f;
    values.options = {0, 0, 1};
    CEkStoryboard3DBoneOpInfo info;
    EkBuildBoneOperations(testPackage(), values, &info);
    ASSERT_EQ(info.operations.size(), 2u);
    expectTriple(info.operations.at(CEkString("chin")).translation, {1, 0, 0}, "chin");
    const SEkBoneOperation& nose = info.operations.at(CEkString("nose"));
    expectTriple(nose.scale, {1, 1, 1}, "nose scale");
    expectTriple(nose.translation, {0, 3, 0}, "nose translation");
    expectTriple(nose.rotation, {10, 0, 0}, "nose rotation");

    // An index that no option has, or a negative one, adds nothing.
    for (const int32_t index : {2, -1, 1000000}) {
        // With the float at zero, an entry could only come from the option, so an empty result
        // speaks for the index.
        values.floats[0] = 0.0f;
        values.options[2] = index;
        CEkStoryboard3DBoneOpInfo none;
        EkBuildBoneOperations(testPackage(), values, &none);
        EXPECT_TRUE(none.operations.empty()) << index;
    }
}

// Scale x is 2 * 0.5 = 1 and the translations add to (1, 2, 0). Both rotations turn about y, so
// composing them gives 30 + 60 = 90; the case does not depend on the order of composition.
TEST(EkAvatarBoneOperationsTest, CombiningScalesMultipliesTranslationsAddRotationsCompose)
{
    SEkBoneOperation existing = operation("head", {2, 2, 2}, {0, 30, 0}, {1, 0, 0});
    EkCombineBoneOperation(&existing, operation("head", {0.5f, 1, 1}, {0, 60, 0}, {0, 2, 0}));
    expectTriple(existing.scale, {1, 2, 2}, "scale");
    expectTriple(existing.translation, {1, 2, 0}, "translation");
    expectTriple(existing.rotation, {0, 90, 0}, "rotation");
    // Another bone's operation changes nothing.
    EkCombineBoneOperation(&existing, operation("neck", {3, 3, 3}, {10, 0, 0}, {5, 5, 5}));
    expectTriple(existing.scale, {1, 2, 2}, "other bone");
}

// Closing multiplies rotation and translation by one minus the weight and leaves the scale alone:
// at weight 1 both become 0, at 0.5 a rotation of 10 becomes 5. Bone names match by exact case,
// which is why two other spellings of the left lid are in the list.
TEST(EkAvatarBoneOperationsTest, EyeClosingShrinksTheLeftEyeBonesOnly)
{
    CEkStoryboard3DBoneOpInfo info;
    for (const char* bone : {"eye_lid_L", "Eye_lid_L", "eye_lid_R", "eye_lid_l"})
        EkMergeBoneOperation(&info, operation(bone, {2, 2, 2}, {10, 0, 0}, {0, 1, 0}));
    CEkStoryboard3DMorphingInfo weights;
    weights.weights()[CEkByteArray("avatar_eye_left_close")] = 1.0f;
    EkApplyEyeClosing(&info, &weights);
    const SEkBoneOperation& closed = info.operations.at(CEkString("eye_lid_L"));
    expectTriple(closed.rotation, {0, 0, 0}, "closed rotation");
    expectTriple(closed.translation, {0, 0, 0}, "closed translation");
    expectTriple(closed.scale, {2, 2, 2}, "closed scale");
    for (const char* untouched : {"Eye_lid_L", "eye_lid_R", "eye_lid_l"})
        expectTriple(info.operations.at(CEkString(untouched)).rotation, {10, 0, 0}, untouched);

    // Half closed on the right; no weights at all change nothing.
    weights.weights().clear();
    weights.weights()[CEkByteArray("avatar_eye_right_close")] = 0.5f;
    EkApplyEyeClosing(&info, &weights);
    expectTriple(info.operations.at(CEkString("eye_lid_R")).rotation, {5, 0, 0}, "half right");
    // A null pointer is accepted. Had the old weight been applied once more, the rotation would
    // now be 2.5.
    EkApplyEyeClosing(&info, nullptr);
    expectTriple(info.operations.at(CEkString("eye_lid_R")).rotation, {5, 0, 0}, "no weights");
}

// The pose is a quarter turn about z. Orientation 1 takes that turn out and leaves 0; orientation
// 0 keeps it, and the neck gets 81, nine tenths of 90. The operation already on the neck is
// replaced, not combined: its scale of 2 and its translation do not survive.
TEST(EkAvatarBoneOperationsTest, NeckFollowsThePoseSeenUprightForTheOrientation)
{
    CEkMatrix4x4 pose;
    pose.rotate(90.0f, 0.0f, 0.0f, 1.0f);
    const struct {
        int32_t orientation;
        Triple rotation;
    } cases[] = {{1, {0, 0, 0}}, {0, {0, 0, 81}}};
    for (const auto& c : cases) {
        CEkStoryboard3DBoneOpInfo info;
        EkMergeBoneOperation(&info, operation("neck", {2, 2, 2}, {1, 2, 3}, {4, 5, 6}));
        EkApplyNeckRotation(&info, c.orientation, pose);
        const SEkBoneOperation& neck = info.operations.at(CEkString("neck"));
        const std::string what = "orientation " + std::to_string(c.orientation);
        expectTriple(neck.rotation, c.rotation, what);
        expectTriple(neck.scale, {1, 1, 1}, what + " scale");
        expectTriple(neck.translation, {0, 0, 0}, what + " translation");
    }
    // A pose of NaN turns nothing.
    float nan[16];
    std::fill(std::begin(nan), std::end(nan), std::nanf(""));
    CEkStoryboard3DBoneOpInfo info;
    // The info is empty beforehand, yet the lookup below finds a neck entry, so one is made even
    // for an unusable pose, with a rotation of zero.
    EkApplyNeckRotation(&info, 0, CEkMatrix4x4(nan));
    expectTriple(info.operations.at(CEkString("neck")).rotation, {0, 0, 0}, "NaN pose");
}

// The direction goes clockwise by a quarter turn per orientation, and a number outside 0 to 3,
// such as 7, is treated like 0. The name lookups answer an index out of range with an empty
// string: prefix 8 exists, 9 does not.
TEST(EkAvatarBoneOperationsTest, UpDirectionByOrientationAndNames)
{
    expectTriple(EkAvatarUpDirection(0), {0, 1, 0}, "0");
    expectTriple(EkAvatarUpDirection(1), {1, 0, 0}, "1");
    expectTriple(EkAvatarUpDirection(2), {0, -1, 0}, "2");
    expectTriple(EkAvatarUpDirection(3), {-1, 0, 0}, "3");
    expectTriple(EkAvatarUpDirection(7), {0, 1, 0}, "7");
    EXPECT_EQ(EkAvatarFloatKindName(2), CEkString("avatar_lip_thickness"));
    EXPECT_EQ(EkAvatarEnumKindName(1), CEkString("avatar_malar_type"));
    EXPECT_EQ(EkAvatarMaterialPrefix(8), CEkString("avatar_background_"));
    EXPECT_TRUE(EkAvatarMaterialPrefix(9).isEmpty());
    EXPECT_TRUE(EkAvatarFloatKindName(-1).isEmpty());
}

} // namespace
