#include "engine/face/tracker/EkFaceIdentity.h"

#include <gtest/gtest.h>

TEST(EkFaceIdentity, NewBoxesKeepTheIdsOfTheFacesTheyOverlap)
{
    const std::map<uint64_t, SEkFaceBox> published{{3, {0, 0, 100, 100}}, {7, {200, 0, 300, 100}}};
    struct Case {
        const char* what;
        SEkFaceBox box;
        int64_t id;
    };
    const Case cases[] = {
        {"same place", {0, 0, 100, 100}, 3},
        {"moved a little", {205, 2, 305, 102}, 7},
        // Nested boxes: an IoU of 0.9 means another face, 0.95 the same one.
        {"inside with IoU 0.9", {0, 0, 90, 100}, -1},
        {"inside with IoU 0.95", {0, 0, 95, 100}, 3},
        {"around with IoU 0.9", {200, 0, 300, 100 / 0.9f}, -1},
        {"IoU 0.2", {0, 0, 20, 100}, -1},
        {"nowhere", {500, 500, 600, 600}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EkMatchFaceBoxes({c.box}, published), std::vector<int64_t>{c.id});
    }
}

TEST(EkFaceIdentity, APublishedFaceIsMatchedOnceAndTheBestOverlapWins)
{
    const std::map<uint64_t, SEkFaceBox> published{{1, {0, 0, 100, 100}}, {2, {60, 0, 160, 100}}};
    // The second new box overlaps face 1 best, but the first box took it.
    const std::vector<SEkFaceBox> boxes{{0, 0, 100, 100}, {10, 0, 110, 100}};
    EXPECT_EQ(EkMatchFaceBoxes(boxes, published), (std::vector<int64_t>{1, 2}));
    // Equal overlaps go to the lower id.
    const std::map<uint64_t, SEkFaceBox> twins{{4, {0, 0, 100, 100}}, {5, {0, 0, 100, 100}}};
    EXPECT_EQ(EkMatchFaceBoxes({{0, 0, 100, 100}}, twins), std::vector<int64_t>{4});
    EXPECT_TRUE(EkMatchFaceBoxes({}, published).empty());
}

TEST(EkFaceIdentity, TrackerLevelFollowsTheFaceSize)
{
    struct Case {
        float size;
        int32_t level;
        SEkTrackerBox box;
    };
    // A box at (10, 21): 200 pixels on the quarter level, 100 on the half,
    // 50 on the full level; sizes round up on the smaller levels.
    const Case cases[] = {
        {200, 3, {2, 5, 2 + 50 - 1, 5 + 50 - 1}},
        {129, 3, {2, 5, 2 + 33 - 1, 5 + 33 - 1}},
        {100, 2, {5, 10, 5 + 50 - 1, 10 + 50 - 1}},
        {65, 2, {5, 10, 5 + 33 - 1, 10 + 33 - 1}},
        {50, 1, {10, 21, 59, 70}},
        {64, 1, {10, 21, 73, 84}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const SEkFaceTrackerPlacement placement = EkFaceTrackerPlacement({10, 21, 10 + c.size, 21 + c.size});
        EXPECT_EQ(placement.level, c.level);
        EXPECT_EQ(placement.box.left, c.box.left);
        EXPECT_EQ(placement.box.top, c.box.top);
        EXPECT_EQ(placement.box.right, c.box.right);
        EXPECT_EQ(placement.box.bottom, c.box.bottom);
    }
    const SEkTrackerBox full = EkFaceTrackerBoxOnLevel({10, 21, 210, 221}, 1);
    EXPECT_EQ(full.width(), 200);
    EXPECT_EQ(full.left, 10);
}

TEST(EkFaceIdentity, IdsAreKeptOrNewAndNeverReused)
{
    // Faces 0 and 1 were published; 0 has left, 1 stays, two new faces come.
    const std::map<uint64_t, SEkFaceBox> published{{0, {0, 0, 50, 50}}, {1, {100, 0, 150, 50}}};
    const std::vector<SEkFaceBox> boxes{{300, 0, 350, 50}, {102, 1, 152, 51}, {200, 0, 250, 50}};
    uint64_t nextId = 2;
    std::vector<SEkMergedFace> faces;
    EkMergeFaceBoxes(boxes, published, false, &nextId, &faces);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0].id, 2u);
    EXPECT_TRUE(faces[0].isNew);
    EXPECT_EQ(faces[1].id, 1u);
    EXPECT_FALSE(faces[1].isNew);
    EXPECT_EQ(faces[1].box.left, 102);
    EXPECT_EQ(faces[2].id, 3u);
    EXPECT_EQ(nextId, 4u);
    // The box refiner goes on from the published box of a kept face; the
    // list is rewritten in place.
    EkMergeFaceBoxes(boxes, published, true, &nextId, &faces);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[1].box.left, 100);
    EXPECT_EQ(faces[0].id, 4u);
    EXPECT_EQ(nextId, 6u);
}

TEST(EkFaceIdentity, DetectionsAreCutToMaxFacesThenToTheMinimumSize)
{
    // Best first: a 40-pixel face, a 20-pixel face, a 50-pixel face; the
    // frame is twice the detector size.
    const std::vector<SEkFaceIntBox> detected{{0, 0, 40, 40}, {50, 0, 70, 20}, {100, 0, 150, 50}};
    const std::vector<float> detectedScores{0.9f, 0.8f, 0.75f};
    const SEkFaceSizeLimits limits{2, 2, 60, 60};
    struct Case {
        int32_t maxFaces;
        std::vector<float> scores;
    };
    for (const Case& c : {Case{3, {0.9f, 0.75f}}, Case{1, {0.9f}}, Case{2, {0.9f}}, Case{0, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.maxFaces);
        std::vector<SEkFaceIntBox> boxes = detected;
        std::vector<float> scores = detectedScores;
        EkFilterDetectedFaces(&boxes, &scores, c.maxFaces, limits);
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(boxes.size(), c.scores.size());
    }
    EXPECT_FLOAT_EQ(EkFaceAreaRatio({0, 0, 128, 96}, 256 * 96), 0.5f);
}
