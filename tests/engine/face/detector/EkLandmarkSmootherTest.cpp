// Landmark smoothing between frames: small moves are damped by their mean
// squared displacement over 47, large ones taken whole.
#include "engine/face/detector/EkLandmarkSmoother.h"
#include "engine/face/detector/EkDetectedFace.h"

#include <gtest/gtest.h>

namespace {

SEkDetectedFace faceAt(uint32_t id, float x, size_t points = 106)
{
    SEkDetectedFace face;
    face.id = id;
    for (size_t k = 0; k < points; ++k)
        face.landmarks.insert(face.landmarks.end(), {x + float(k), 50.0f});
    for (size_t k = 0; k < 134; ++k)
        face.extraLandmarks.insert(face.extraLandmarks.end(), {x + float(k), 60.0f});
    return face;
}

TEST(EkLandmarkSmoother, DampsSmallMovesAndTakesLargeOnes)
{
    struct SCase {
        float move;
        float expectedShare; // of the move that is taken
    };
    for (const SCase& c :
         {SCase{1.0f, 1.0f / 47.0f}, SCase{10.0f, 1.0f}, SCase{3.0f, 9.0f / 47.0f}}) {
        SCOPED_TRACE(c.move);
        CEkLandmarkSmoother smoother;
        std::vector<SEkDetectedFace> faces = {faceAt(1, 100.0f)};
        smoother.smooth(faces);
        // Seen for the first time: stored unchanged.
        EXPECT_EQ(faces[0].landmarks[0], 100.0f);
        faces = {faceAt(1, 100.0f + c.move)};
        smoother.smooth(faces);
        EXPECT_NEAR(faces[0].landmarks[0], 100.0f + c.move * c.expectedShare, 1e-4f);
        EXPECT_NEAR(faces[0].landmarks[1], 50.0f, 1e-4f);
        EXPECT_NEAR(faces[0].extraLandmarks[0], 100.0f + c.move * c.expectedShare, 1e-4f);
    }
}

TEST(EkLandmarkSmoother, ForgetsFacesThatLeaveAndSkipsMismatchedSets)
{
    CEkLandmarkSmoother smoother;
    std::vector<SEkDetectedFace> faces = {faceAt(1, 100.0f), faceAt(2, 300.0f)};
    smoother.smooth(faces);
    faces = {faceAt(2, 301.0f)};
    smoother.smooth(faces);
    EXPECT_NEAR(faces[0].landmarks[0], 300.0f + 1.0f / 47.0f, 1e-4f);
    // Face 1 was forgotten when it left: it comes back unsmoothed.
    faces = {faceAt(1, 101.0f), faceAt(2, 301.0f)};
    smoother.smooth(faces);
    EXPECT_EQ(faces[0].landmarks[0], 101.0f);
    // A set of another size is not blended with the stored one.
    faces = {faceAt(1, 102.0f, 68), faceAt(2, 301.0f)};
    smoother.smooth(faces);
    EXPECT_EQ(faces[0].landmarks[0], 102.0f);
    // An empty set is skipped and leaves the stored one alone.
    SEkDetectedFace empty;
    empty.id = 2;
    faces = {empty};
    smoother.smooth(faces);
    EXPECT_TRUE(faces[0].landmarks.empty());
}

} // namespace
