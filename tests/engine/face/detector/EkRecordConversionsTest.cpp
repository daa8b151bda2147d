#include "engine/face/detector/EkRecordConversions.h"
#include "engine/face/detector/EkDetectedFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// Lip pairs of the 106 set (97-103, 98-102, 99-101) with their upper points
// `gap` above the lower ones (y up), everything else at the origin.
SEkDetectedFace faceWithLipGap(float gap)
{
    SEkDetectedFace face;
    face.landmarks3D.assign(318, 0.0f);
    for (int upper : {97, 98, 99}) {
        const int lower = 200 - upper;
        face.landmarks3D[3 * upper] = static_cast<float>(upper);
        face.landmarks3D[3 * upper + 1] = gap;
        face.landmarks3D[3 * lower] = static_cast<float>(upper);
    }
    return face;
}

} // namespace

TEST(EkRecordConversions, RectanglesStayOrderedUnderEveryTurn)
{
    const float rect[4] = {10, 5, 30, 20};
    for (int turns = 0; turns < 4; ++turns)
        for (bool mirror : {false, true})
            for (bool inverse : {false, true}) {
                float out[4];
                EkTransformRect(out, rect, 100, 50, turns, mirror, 1.0f, inverse);
                EXPECT_LT(out[0], out[2]);
                EXPECT_LT(out[1], out[3]);
            }
    float out[4];
    EkTransformRect(out, rect, 100, 50, 2, false, 1.0f, false);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{70, 30, 90, 45}));
}

TEST(EkRecordConversions, FaceMappingMirrorsPairsAnglesAndVisibility)
{
    SEkDetectedFace face;
    face.id = 7;
    face.landmarks.resize(212);
    std::iota(face.landmarks.begin(), face.landmarks.end(), 0.0f);
    face.landmarkVisibility.resize(106);
    std::iota(face.landmarkVisibility.begin(), face.landmarkVisibility.end(), 0.0f);
    face.landmarks3D = {1, 2, 3};
    face.roll = 10;
    face.yaw = 20;
    face.pitch = 5;
    face.rect[2] = 40;
    face.rect[3] = 40;

    SEkDetectedFace out;
    EkTransformFace(out, face, 200, 100, 1, true, 1.0f);
    EXPECT_EQ(out.id, 7u);
    EXPECT_EQ(out.landmarks3D, face.landmarks3D) << "3-D lists are copied unchanged";
    EXPECT_FLOAT_EQ(out.roll, -10 - 90);
    EXPECT_FLOAT_EQ(out.yaw, -20);
    EXPECT_FLOAT_EQ(out.pitch, 5);
    EXPECT_EQ(out.landmarkVisibility[0], 32.0f);
    // Point 0 takes mapped point 32: (64, 65) mirrored to (136, 65), turned to (35, 136).
    EXPECT_EQ(out.landmarks[0], 35.0f);
    EXPECT_EQ(out.landmarks[1], 136.0f);

    // In place gives the same record.
    SEkDetectedFace same = face;
    EkTransformFace(same, same, 200, 100, 1, true, 1.0f);
    EXPECT_EQ(same.landmarks, out.landmarks);
    EXPECT_EQ(same.rect[0], out.rect[0]);

    SEkDetectedHand hand;
    hand.rect[2] = 10;
    hand.rect[3] = 10;
    hand.values1.assign(30, 1.0f);
    EkTransformHand(hand, hand, 200, 100, 0, false, 2.0f);
    EXPECT_EQ(hand.rect[2], 20.0f);
    EXPECT_EQ(hand.values1.size(), 30u);
}

TEST(EkRecordConversions, LipClosureTable)
{
    const struct {
        float gap, threshold;
        float wantGap;
    } cases[] = {{6.0f, 5.0f, 6.0f}, {2.5f, 5.0f, 1.25f}, {5.0f, 5.0f, 5.0f}, {1.0f, 0.0f, 1.0f}};
    for (const auto& c : cases) {
        SEkDetectedFace face = faceWithLipGap(c.gap);
        EkCorrectLipClosure3D(face, c.threshold);
        for (int upper : {97, 98, 99})
            EXPECT_FLOAT_EQ(face.landmarks3D[3 * upper + 1] -
                                face.landmarks3D[3 * (200 - upper) + 1],
                            c.wantGap)
                << c.gap << " / " << c.threshold;
    }
    // A crossed lip closes every pair onto its midpoint.
    SEkDetectedFace crossed = faceWithLipGap(-1.0f);
    EkCorrectLipClosure3D(crossed, 5.0f);
    EXPECT_FLOAT_EQ(crossed.landmarks3D[3 * 98 + 1], -0.5f);
    EXPECT_FLOAT_EQ(crossed.landmarks3D[3 * 102 + 1], -0.5f);
    // The 134-point set: pairs (88 + i, 104 + i), each on its own.
    SEkDetectedFace extra;
    extra.extraLandmarks3D.assign(402, 0.0f);
    for (int i = 0; i < 15; ++i)
        extra.extraLandmarks3D[3 * (88 + i) + 1] = 2.0f;
    EkCorrectLipClosure3D(extra, 4.0f);
    EXPECT_FLOAT_EQ(extra.extraLandmarks3D[3 * 88 + 1], 1.5f);
    EXPECT_FLOAT_EQ(extra.extraLandmarks3D[3 * 104 + 1], 0.5f);
}

TEST(EkRecordConversions, MouthOpenRatioSkipsCoincidentEyes)
{
    std::vector<SEkDetectedFace> faces(3);
    faces[0] = faceWithLipGap(3.0f);
    faces[0].landmarks3D[3 * 77] = 6.0f;
    faces[1] = faceWithLipGap(3.0f); // eye centres coincide
    faces[1].mouthOpenRatio = 0.25f;
    faces[2].landmarks3D.assign(317, 1.0f);
    faces[2].mouthOpenRatio = 0.5f;
    EkComputeMouthOpenRatios(faces);
    EXPECT_FLOAT_EQ(faces[0].mouthOpenRatio, 3.0f / 6.0f * 1.2f);
    EXPECT_EQ(faces[1].mouthOpenRatio, 0.25f);
    EXPECT_EQ(faces[2].mouthOpenRatio, 0.5f);
}
