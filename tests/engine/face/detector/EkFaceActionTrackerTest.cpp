// Face actions from the last six frames: blinks from the eye openness, head
// shakes and nods from the yaw and pitch.
#include "engine/face/detector/EkFaceActionTracker.h"
#include "engine/face/detector/EkDetectedFace.h"

#include <gtest/gtest.h>

namespace {

// A face 100 px wide whose eyes are open by `openness` of its width.
SEkDetectedFace faceWith(float openness, float yaw = 0.0f, float pitch = 0.0f)
{
    SEkDetectedFace face;
    face.id = 3;
    face.rect[0] = 100.0f;
    face.rect[2] = 200.0f;
    face.landmarks.assign(212, 0.0f);
    for (int upper : {72, 75})
        face.landmarks[size_t(2 * upper + 1)] = 100.0f;
    for (int lower : {73, 76})
        face.landmarks[size_t(2 * lower + 1)] = 100.0f + openness * 100.0f;
    face.yaw = yaw;
    face.pitch = pitch;
    return face;
}

TEST(EkFaceActionTracker, RiseAboveTheMinimum)
{
    EXPECT_TRUE(EkHasRisenAboveMinimum({5, 3, 2, 8, 9, 14}));
    EXPECT_FALSE(EkHasRisenAboveMinimum({5, 3, 2, 8, 9, 12}));
    EXPECT_FALSE(EkHasRisenAboveMinimum({}));
}

TEST(EkFaceActionTracker, SuddenDrops)
{
    EXPECT_TRUE(EkHasSuddenDrop({0.3f, 0.3f, 0.3f, 0.05f, 0.3f, 0.3f}));
    EXPECT_FALSE(EkHasSuddenDrop({0.3f, 0.3f, 0.29f, 0.3f, 0.3f, 0.3f}));
    // Five values are too few, whatever they show.
    EXPECT_FALSE(EkHasSuddenDrop({0.3f, 0.3f, 0.05f, 0.3f, 0.3f}));
    EXPECT_TRUE(EkAnyHasSuddenDrop({0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
                                   {0.3f, 0.3f, 0.3f, 0.05f, 0.3f, 0.3f}));
}

TEST(EkFaceActionTracker, ReportsShakesNodsAndBlinksOfKnownFacesOnly)
{
    CEkFaceActionTracker tracker;
    const float yaws[] = {5, 3, 2, 8, 9, 14};
    const float openness[] = {0.3f, 0.3f, 0.3f, 0.05f, 0.3f, 0.3f};
    for (int frame = 0; frame < 6; ++frame) {
        std::vector<SEkDetectedFace> faces = {faceWith(openness[frame], yaws[frame], yaws[frame])};
        // Values left from another frame do not survive a first sighting.
        const float preset = frame == 0 ? 1.0f : 0.0f;
        faces[0].blink = faces[0].headShake = faces[0].headNod = preset;
        tracker.update(faces);
        if (frame == 0) {
            EXPECT_EQ(faces[0].blink, 0.0f);
            EXPECT_EQ(faces[0].headShake, 0.0f);
            EXPECT_EQ(faces[0].headNod, 0.0f);
        }
        else if (frame == 5) {
            EXPECT_EQ(faces[0].blink, 1.0f);
            EXPECT_EQ(faces[0].headShake, 1.0f);
            EXPECT_EQ(faces[0].headNod, 1.0f);
        }
    }
    // A face that leaves is forgotten.
    std::vector<SEkDetectedFace> none;
    tracker.update(none);
    EXPECT_TRUE(tracker.tracks().empty());
}

TEST(EkFaceActionTracker, FacesWithoutWidthOrEyesRecordNoOpenness)
{
    CEkFaceActionTracker tracker;
    for (int frame = 0; frame < 8; ++frame) {
        SEkDetectedFace face = faceWith(0.3f);
        if (frame % 2)
            face.rect[2] = face.rect[0];
        else
            face.landmarks.clear();
        std::vector<SEkDetectedFace> faces = {face};
        tracker.update(faces);
        EXPECT_EQ(faces[0].blink, 0.0f);
    }
    ASSERT_EQ(tracker.tracks().size(), 1u);
    EXPECT_TRUE(tracker.tracks().begin()->second.firstEye.empty());
    EXPECT_EQ(tracker.tracks().begin()->second.yaw.size(), 6u);
}

} // namespace
