/*
 * Pins the lookups that turn a model version and landmark scheme into tensor names, session
 * values, normalisation and accepted model types. Most tests walk a table of cases and name the
 * current row through SCOPED_TRACE, so a failure points at its version. What happens to a version
 * without an entry differs by lookup: the detector names fall back to the newest entry, the
 * session values give null, and the landmark descriptor is refused in the 240 scheme.
 */
#include "engine/io/tables/EkFaceModelTables.h"

#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Scheme = EkFaceLandmarkScheme;
using Names = std::vector<std::string>;

// Copies each name into a std::string, which gtest can compare and print; the temporary UTF-8
// buffer lives until push_back has taken its copy.
Names toNames(const CEkStringList& list)
{
    Names out;
    for (const CEkString& name : list)
        out.push_back(name.toUtf8().constData());
    return out;
}

// Gives the float's bit pattern, so a comparison fails on a difference in the last bit.
uint32_t bits(float value)
{
    uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

std::string describe(const EkFaceModelVersion& v, Scheme scheme)
{
    return std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' + std::to_string(v.patch) +
           (scheme == Scheme::Points106 ? " in 106" : " in 240");
}

// Has detector names, but neither session values nor a normalisation of its own.
const EkFaceModelVersion kNewest106 = {1, 3, 0};

TEST(EkFaceModelTablesTest, VersionsOrderMajorMinorPatch)
{
    // The lesser side has the larger patch, so comparing patch before minor would fail. The outer
    // parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_TRUE((EkFaceModelVersion{1, 0, 9} < EkFaceModelVersion{1, 1, 0}));
    EXPECT_TRUE((EkFaceModelVersion{0, 9, 9} < EkFaceModelVersion{1, 0, 0}));
    EXPECT_TRUE((EkFaceModelVersion{1, 2, 1} < EkFaceModelVersion{1, 2, 2}));
    // The order is strict: a version is not less than itself.
    EXPECT_FALSE((EkFaceModelVersion{1, 2, 2} < EkFaceModelVersion{1, 2, 2}));
}

// One row checks both lookups, because they change names at different versions: 1.0.3 differs from
// its neighbours in the detector list in 106, but in the cascade list in 240.
struct SNamesCase {
    EkFaceModelVersion version;
    Scheme scheme;
    Names detector;
    Names cascade;
};

// The fallback goes to the newest entry and not to the nearest: 0.1.0 in 106 gets the names of
// 1.3.0, not the placeholder names of 1.0.3.
TEST(EkFaceModelTablesTest, DetectorNamesFallBackToTheNewestEntry)
{
    const Names placeholder = {"face/Placeholder", "face/multibox_head/bbox_pred",
                               "face/multibox_head/cls_pred"};
    const Names boxes = {"input_image", "boxes", "scores"};
    const Names cascade3 = {"input_data", "y_bbox_pred", "y_cls_prob"};
    const Names cascade4 = {"input_data", "y_bbox_pred", "y_cls_prob", "y_landmark_pred"};
    const SNamesCase cases[] = {
        {{1, 0, 3}, Scheme::Points106, placeholder, cascade3},
        {{1, 1, 0}, Scheme::Points106, boxes, cascade3},
        {kNewest106, Scheme::Points106, boxes, cascade3},
        {{0, 1, 0}, Scheme::Points106, boxes, cascade3},
        {{1, 0, 0}, Scheme::Points240, boxes, cascade3},
        {{1, 0, 3}, Scheme::Points240, boxes, cascade4},
        {{2, 0, 0}, Scheme::Points240, boxes, cascade4},
    };
    for (const SNamesCase& c : cases) {
        SCOPED_TRACE(describe(c.version, c.scheme));
        EXPECT_EQ(toNames(EkFaceDetectorTensorNames(c.version, c.scheme)), c.detector);
        EXPECT_EQ(toNames(EkCascadeFaceDetectorTensorNames(c.version, c.scheme)), c.cascade);
    }
}

// Null is a normal answer here, even for the newest 106 version, and the scheme is part of the
// key: 1.0.3 has values in 240 but none in 106.
TEST(EkFaceModelTablesTest, SessionValuesOnlyForKnownVersions)
{
    const EkFaceSessionValues* values = EkFaceDetectorSessionValues({1, 2, 2}, Scheme::Points106);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(*values, EkFaceSessionValues(256, 256));
    EXPECT_NE(EkFaceDetectorSessionValues({1, 0, 3}, Scheme::Points240), nullptr);
    EXPECT_EQ(EkFaceDetectorSessionValues({1, 0, 3}, Scheme::Points106), nullptr);
    EXPECT_EQ(EkFaceDetectorSessionValues(kNewest106, Scheme::Points106), nullptr);
}

struct SLandmarkCase {
    EkFaceModelVersion version;
    Scheme scheme;
    // Selects between name lists of one version: 1.0.3 in 240 has four names with it and two
    // without.
    bool sessionListsInputs;
    Names names;
    float mean; // -1: default normalisation kept
    // Not read when mean is negative.
    uint32_t scaleBits;
};

TEST(EkFaceModelTablesTest, LandmarkNamesAndNormalisationBySchemeAndSession)
{
    const SLandmarkCase cases[] = {
        {{1, 0, 3}, Scheme::Points106, true, {"input_image", "landmark_1/output"}, -1, 0},
        {{1, 0, 2}, Scheme::Points106, true, {"input_image", "SpatialSqueeze"}, -1, 0},
        {{1, 2, 1}, Scheme::Points106, true, {"input_image", "landmarks", "angles"}, 0, 0x3B808081},
        {{1, 2, 2},
         Scheme::Points106,
         true,
         {"input_image", "landmarks", "angles", "scores"},
         127.5f,
         0x3C008081},
        {kNewest106,
         Scheme::Points106,
         true,
         {"input_image", "landmarks", "angles", "scores"},
         -1,
         0},
        {{1, 0, 0},
         Scheme::Points240,
         false,
         {"input_image", "landmarks", "extra_landmarks"},
         0,
         0x3B808081},
        {{1, 0, 2},
         Scheme::Points240,
         true,
         {"input_image", "landmarks", "extra_landmarks", "angles"},
         0,
         0x3B808081},
        {{1, 0, 3},
         Scheme::Points240,
         true,
         {"input_image", "landmarks", "scores", "angles"},
         127.5f,
         0x3C008081},
        {{1, 0, 3},
         Scheme::Points240,
         false,
         {"input_image", "extra_landmarks"},
         127.5f,
         0x3C008081},
    };
    for (const SLandmarkCase& c : cases) {
        SCOPED_TRACE(describe(c.version, c.scheme) + (c.sessionListsInputs ? ", inputs" : ""));
        // Declared inside the loop so that no result of an earlier row can satisfy a later one.
        SEkFaceLandmarkDescriptor descriptor;
        ASSERT_TRUE(
            EkFaceLandmarkDescriptor(c.version, c.scheme, c.sessionListsInputs, &descriptor));
        EXPECT_EQ(toNames(*descriptor.tensorNames), c.names);
        if (c.mean < 0) {
            EXPECT_EQ(descriptor.normalisation, nullptr);
            continue;
        }
        ASSERT_NE(descriptor.normalisation, nullptr);
        // The array holds three means followed by three scales, so channel 1 has its mean at index
        // 1 and its scale at index 4.
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ((*descriptor.normalisation)[channel], c.mean);
            EXPECT_EQ(bits((*descriptor.normalisation)[3 + channel]), c.scaleBits);
        }
    }
}

TEST(EkFaceModelTablesTest, UnknownVersionIn240SchemeIsRefusedNotGuessed)
{
    for (bool sessionListsInputs : {true, false}) {
        SEkFaceLandmarkDescriptor descriptor;
        EXPECT_FALSE(EkFaceLandmarkDescriptor({1, 0, 4}, Scheme::Points240, sessionListsInputs,
                                              &descriptor));
        // A refusal leaves the descriptor without names.
        EXPECT_EQ(descriptor.tensorNames, nullptr);
    }
}

// The flags are masked first, then exactly one bit must remain: 0x6 becomes 0x4 and passes, 0x104
// keeps two bits and fails, 0x2 becomes 0 and fails.
TEST(EkFaceModelTablesTest, DetectorAcceptsExactlyOneModelType)
{
    const struct {
        uint64_t flags;
        bool accepted;
    } cases[] = {
        {0x1, true},
        {0x4, true},
        {0x100, true},
        {0x4000, true},
        {0x4 | 0x100, false},
        {0x2, false},
        {0x0, false},
        {0x8, false},
        // Bits outside the mask are dropped before the check.
        {0x4 | 0x2, true},
        {0x4000 | 0x10000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        EXPECT_EQ(EkIsXSDetectorModelType(c.flags), c.accepted);
    }
    // The four types are the single flags accepted in the first rows; a new type needs a row there
    // too.
    EXPECT_EQ(EkXSDetectorModelTypes.size(), 4u);
}

} // namespace
