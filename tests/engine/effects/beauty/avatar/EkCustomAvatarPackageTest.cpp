// The package files of "custom avatar": the alignment, the two operation
// tables, their readers' defaults, and the loading sequence with its retry.
#include "engine/effects/beauty/avatar/EkCustomAvatarPackage.h"
#include "engine/core/geometry/EkVector3D.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// reader opens the file. Binary mode keeps the bytes as given on every platform.
void writePackageFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A package folder of the five files, each replaced where given.
std::string packageFolder(const std::string& alignment, const std::string& floats,
                          const std::string& enums)
{
    // Each call starts from a new folder, so files written by one test cannot satisfy the reads of
    // another.
    const std::string folder = EkFreshTestFolder();
    writePackageFile(folder + "/alignment.json", alignment);
    writePackageFile(folder + "/attachment_camera.xml", "<storyboard3d sceneHeight=\"2\"/>");
    writePackageFile(folder + "/attachment_light.xml", "<storyboard3d/>");
    // An empty string means that the file is not written at all, which makes its reader fail on
    // opening. To get a table that is present but has no entries, pass "{}" instead.
    if (!floats.empty())
        writePackageFile(folder + "/operation_float.json", floats);
    if (!enums.empty())
        writePackageFile(folder + "/operation_enum.json", enums);
    return folder;
}

// The tests compare where points land rather than matrix elements, so they fix the order of
// scaling, rotation and translation without depending on how the matrix is stored.
CEkVector3D mapped(const CEkMatrix4x4& matrix, float x, float y, float z)
{
    return matrix.map(CEkVector3D(x, y, z));
}

// The tolerance leaves room for the rounding of the sine and cosine in a rotation; `what` names
// the failing case.
void expectVector(const CEkVector3D& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x(), x, 1e-5f) << what;
    EXPECT_NEAR(v.y(), y, 1e-5f) << what;
    EXPECT_NEAR(v.z(), z, 1e-5f) << what;
}

TEST(EkCustomAvatarPackageTest, AlignmentEntriesAndTheirDefaults)
{
    const std::string folder = EkFreshTestFolder();
    // Each row shows where (1, 1, 1) lands. With "later entries decide", scaleX 3 replaces 2
    // instead of multiplying to 6, while transY from the first entry stays: (3, 1 + 1, 1) = (3, 2,
    // 1). A string or a boolean counts as 0 and not as the default, so scaleY "2" flattens y to 0
    // and transZ true adds nothing. In the rotation row (1, 1, 1) is scaled to (2, 1, 1) first,
    // and the quarter turn then takes (x, y) to (-y, x), giving (-1, 2, 1).
    const struct {
        const char* what;
        const char* json;
        bool read;
        float point[3]; // where (1, 1, 1) goes
    } cases[] = {
        {"empty object", "{}", true, {1, 1, 1}},
        {"empty array", "[]", true, {1, 1, 1}},
        {"later entries decide",
         R"({"alignment": [{"scaleX": 2, "transY": 1}, {"scaleX": 3}]})",
         true,
         {3, 2, 1}},
        {"a string is 0", R"({"alignment": [{"scaleY": "2", "transZ": true}]})", true, {1, 0, 1}},
        {"rotated after scaling",
         R"({"alignment": [{"scaleX": 2, "rotationZ": 90}]})",
         true,
         {-1, 2, 1}},
        {"truncated", R"({"alignment": [{"scaleX": 2)", false, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        writePackageFile(folder + "/alignment.json", c.json);
        // A new package and a new log for each row: values read from one file, or its error
        // message, would otherwise carry over into the next.
        CEkCustomAvatarPackage package;
        EkLogCapture log;
        EXPECT_EQ(package.readAlignmentInfo(CEkString(folder.c_str()) + "/alignment.json"), c.read)
            << c.what;
        // Checked for the truncated file too: although its text already holds scaleX 2, the
        // alignment has to stay the identity.
        expectVector(mapped(package.alignment(), 1, 1, 1), c.point[0], c.point[1], c.point[2],
                     c.what);
        EXPECT_EQ(log.contains("Custom avatar alignment info file: "), !c.read) << c.what;
        if (!c.read) {
            EXPECT_TRUE(log.contains(" is invalid!")) << log.text();
        }
    }
    // A file that cannot be opened is reported with another message than one that cannot be
    // parsed, so the two causes can be told apart in the log.
    CEkCustomAvatarPackage package;
    EkLogCapture log;
    EXPECT_FALSE(package.readAlignmentInfo(CEkString(folder.c_str()) + "/missing.json"));
    EXPECT_TRUE(log.contains("Failed to open alignment info file ")) << log.text();
}

TEST(EkCustomAvatarPackageTest, FloatOperationsKeepBoneSubOperationsOnly)
{
    const std::string folder = packageFolder("{}",
                                             R"({"ops": [
        {"name": "avatar_nose_tip_size",
         "maxValue": [{"type": "bone", "boneName": "nose", "scale": {"y": 2},
                       "rotation": {"x": 10, "z": "a"}, "translation": {"y": 1}},
                      {"type": "Bone", "boneName": "skipped"},
                      {"type": "bone"}],
         "minValue": {"type": "bone"}},
        {"name": "avatar_nose_tip_size", "maxValue": [{"type": "bone", "boneName": "second"}]},
        {"minValue": [{"type": "bone", "boneName": "unnamed"}]},
        3
    ]})",
                                             "{}");
    CEkCustomAvatarPackage package;
    ASSERT_TRUE(package.readFloatOperations(CEkString(folder.c_str()) + "/operation_float.json"));
    // Of the three "maxValue" elements the one typed "Bone" is dropped, because the type is
    // compared with its case; the nose and the nameless one remain, hence 2. A missing name makes
    // at() throw, which fails the test.
    const auto& tip = package.floatOperations().at(CEkString("avatar_nose_tip_size"));
    // The first entry of a name wins; "minValue" that is not an array is empty.
    ASSERT_EQ(tip.maxValue.size(), 2u);
    EXPECT_TRUE(tip.minValue.empty());
    const SEkBoneOperation& nose = tip.maxValue[0];
    EXPECT_EQ(nose.text, CEkString("nose"));
    // Axes left out of the file keep their defaults, 1 for a scale and 0 for a rotation or
    // translation, so {"y": 2} becomes (1, 2, 1). The text "a" for the z rotation reads as 0.
    EXPECT_EQ(nose.scale, (std::array<float, 3>{1, 2, 1}));
    EXPECT_EQ(nose.rotation, (std::array<float, 3>{10, 0, 0}));
    EXPECT_EQ(nose.translation, (std::array<float, 3>{0, 1, 0}));
    // "type" "bone" without a bone name works on the empty name.
    EXPECT_EQ(tip.maxValue[1].text, CEkString());
    EXPECT_EQ(tip.maxValue[1].scale, (std::array<float, 3>{1, 1, 1}));
    // Kinds without a name, and elements that are not objects, sit under "".
    EXPECT_EQ(package.floatOperations().at(CEkString()).minValue.size(), 1u);
}

TEST(EkCustomAvatarPackageTest, EnumOptionsByExactIntegerIndex)
{
    // The four types leave two options. Index 2.5 is not an integer and counts as 0, so "round"
    // takes key 0; "also zero" has no index, falls on 0 as well and is dropped. "lost" comes after
    // "sharp" on key 1 and is dropped too. The second entry named "avatar_chin_type" has no types
    // and must not empty the first.
    const std::string folder = packageFolder("{}", "{}", R"({"ops": [
        {"name": "avatar_chin_type", "types": [
            {"index": 2.5, "name": "round", "subOps": [{"type": "bone", "boneName": "chin"}]},
            {"index": 1, "name": "sharp", "subOps": [{"type": "bone", "boneName": "jaw"},
                                                    {"type": "bone", "boneName": "chin"}]},
            {"index": 1, "name": "lost"},
            {"name": "also zero"}]},
        {"name": "avatar_chin_type", "types": []}
    ]})");
    CEkCustomAvatarPackage package;
    ASSERT_TRUE(package.readEnumOperations(CEkString(folder.c_str()) + "/operation_enum.json"));
    const auto& chin = package.enumOperations().at(CEkString("avatar_chin_type"));
    ASSERT_EQ(chin.options.size(), 2u);
    EXPECT_EQ(chin.options.at(0).name, CEkString("round"));
    EXPECT_EQ(chin.options.at(1).name, CEkString("sharp"));
    // Two operations show that "sharp" was kept whole: "lost" has no "subOps" and would have left
    // none.
    EXPECT_EQ(chin.options.at(1).operations.size(), 2u);

    // One capture serves both failures below, a table cut off in the middle and a missing one. The
    // first goes through the enum reader and the second through the float reader.
    EkLogCapture log;
    writePackageFile(folder + "/broken.json", "{\"ops\": [");
    EXPECT_FALSE(package.readEnumOperations(CEkString(folder.c_str()) + "/broken.json"));
    EXPECT_TRUE(log.contains("Custom avatar operation info file: ")) << log.text();
    EXPECT_FALSE(package.readFloatOperations(CEkString(folder.c_str()) + "/none.json"));
    EXPECT_TRUE(log.contains("Failed to open operation info file ")) << log.text();
}

TEST(EkCustomAvatarPackageTest, AFailedLoadingIsRetriedFromEmptyTables)
{
    // The enum table is missing: the sequence fails after reading the
    // alignment and the float table, and is tried again in full; the
    // alignment is applied once however often it is read.
    const std::string folder =
        packageFolder(R"({"alignment": [{"transX": 1}]})",
                      R"({"ops": [{"name": "avatar_lip_thickness", "maxValue": []}]})", "");
    const CEkString path(folder.c_str());
    CEkCustomAvatarPackage package;
    EkLogCapture log;
    // load() reports the missing enum table as a failure of the whole sequence, and loaded() has
    // to agree with it.
    EXPECT_FALSE(package.load(path));
    EXPECT_FALSE(package.loaded());
    EXPECT_TRUE(log.contains("Failed to open operation info file ")) << log.text();
    EXPECT_FALSE(package.load(path));
    // The alignment file has been read twice by now. A transX of 1 that was added on each reading
    // would put the origin at 2.
    expectVector(mapped(package.alignment(), 0, 0, 0), 1, 0, 0, "after two failures");
    // What was read before the failing step can still be queried although loaded() is false, so
    // callers have to check loaded() and not whether the tables hold something.
    EXPECT_EQ(package.floatOperations().size(), 1u);

    // An object without "ops" is a valid table with no entries, so supplying this one file is
    // enough for the same package object to load.
    writePackageFile(folder + "/operation_enum.json", "{}");
    EXPECT_TRUE(package.load(path));
    EXPECT_TRUE(package.loaded());
    expectVector(mapped(package.alignment(), 0, 0, 0), 1, 0, 0, "loaded");
    // find() gives a pointer that is null for an absent attribute, so it is asserted before it is
    // dereferenced. The "2" comes from the camera file that packageFolder() writes.
    const CEkString* height = package.camera().attributes.find(CEkString("sceneHeight"));
    ASSERT_TRUE(height);
    EXPECT_EQ(*height, CEkString("2"));
    // Once loaded, the files are not read again.
    writePackageFile(folder + "/alignment.json", R"({"alignment": [{"transX": 5}]})");
    EXPECT_TRUE(package.load(path));
    // The file now says 5, so an x of 1 shows that the second call returned success without
    // reading it.
    expectVector(mapped(package.alignment(), 0, 0, 0), 1, 0, 0, "kept");
}

TEST(EkCustomAvatarPackageTest, ThePackagedFilesLoad)
{
    CEkCustomAvatarPackage package;
    EkLogCapture log;
    // Without an argument, load() takes the package from its default place. The captured log is
    // printed on failure, as it names the file that stopped the sequence.
    EXPECT_TRUE(package.load()) << log.text();
    for (int32_t kind = 0; kind < 3; ++kind) {
        static const char* const kFloats[] = {"avatar_nose_bridge_height", "avatar_nose_tip_size",
                                              "avatar_lip_thickness"};
        static const char* const kEnums[] = {"avatar_eye_type", "avatar_malar_type",
                                             "avatar_chin_type"};
        // The tables are maps, so count() is 0 or 1. Each round checks one float kind and one enum
        // kind; the two arrays must both stay as long as the loop bound.
        EXPECT_EQ(package.floatOperations().count(CEkString(kFloats[kind])), 1u);
        EXPECT_EQ(package.enumOperations().count(CEkString(kEnums[kind])), 1u);
    }
    EXPECT_FALSE(package.camera().objects.empty());
    EXPECT_FALSE(package.light().objects.empty());
}

} // namespace
