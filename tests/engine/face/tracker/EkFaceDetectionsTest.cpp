/*
 * Checks how face candidates become a final list: box overlap, selection by score and overlap,
 * decoding of priors into pixel boxes, and thinning of finished face records. The selection tests
 * gather boxes and scores in a small fixture and compare the returned prior indices, so the order
 * of the add calls decides the expected numbers. The decoding tests pass plain arrays and
 * caller-owned centre and corner buffers, then check the boxes after selection and edge handling.
 * One scratch object can serve several selections in turn, and its former contents must not show
 * in later results.
 */
#include "engine/face/tracker/EkFaceDetections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Corner boxes and (background, face) score pairs of a few priors.
struct Candidates {
    // Prior i owns four floats from index 4 * i here and two in scores, its face score at 2 * i +
    // 1. Both arrays must grow together, since the prior count is taken from scores alone.
    std::vector<float> corners;
    std::vector<float> scores;

    void add(SEkFaceBox box, float score)
    {
        corners.insert(corners.end(), {box.left, box.top, box.right, box.bottom});
        scores.insert(scores.end(), {1 - score, score});
    }
    // One scratch for all of a test's selections, as a detector keeps it
    // from frame to frame.
    std::vector<int32_t> select(float threshold, int32_t topK = 200)
    {
        std::vector<int32_t> kept;
        EkSelectBoxes(scores.data(), int32_t(scores.size() / 2), corners.data(), threshold, 0.35f,
                      topK, &kept, &scratch);
        return kept;
    }
    SEkBoxSelectionScratch scratch;
};

} // namespace

TEST(EkFaceDetections, BoxIoUHasNoPixelAdditionsAndIgnoresEmptyBoxes)
{
    // Overlap 1 x 2 = 2, union 4 + 4 - 2 = 6. Counting edges as whole pixels would give 6 / 12
    // instead.
    EXPECT_FLOAT_EQ(EkBoxIoU({0, 0, 2, 2}, {1, 0, 3, 2}), 2.0f / 6.0f);
    EXPECT_EQ(EkBoxIoU({0, 0, 2, 2}, {4, 4, 6, 6}), 0.0f);
    // The union is zero here, so a plain division would give NaN, which fails this comparison.
    EXPECT_EQ(EkBoxIoU({0, 0, 0, 2}, {0, 0, 0, 2}), 0.0f);
    EXPECT_EQ(EkBoxIoU({0, 0, 2, 2}, {1, 1, 1, 1}), 0.0f);
}

TEST(EkFaceDetections, ScoreEqualToTheThresholdMakesNoCandidate)
{
    Candidates c;
    // 0.5 is exact in binary, so this tests a strict comparison without rounding. The boxes are
    // disjoint, which keeps suppression out of the result.
    c.add({0.0f, 0.0f, 0.1f, 0.1f}, 0.5f);
    c.add({0.5f, 0.5f, 0.6f, 0.6f}, 0.50001f);
    EXPECT_EQ(c.select(0.5f), std::vector<int32_t>({1}));
}

TEST(EkFaceDetections, OverlapAtTheIoUThresholdSurvivesAndJustAboveIsSuppressed)
{
    // Second boxes sharing the first's left, top and bottom: IoU = w / 1.
    const SEkFaceBox first{0, 0, 1, 1};
    for (const auto& [width, survives] :
         std::vector<std::pair<float, bool>>{{0.35f, true}, {0.3501f, false}}) {
        const SEkFaceBox second{0, 0, width, 1};
        // Confirms that rounding in the computed overlap leaves each width on the intended side of
        // the limit before selection relies on it.
        ASSERT_EQ(EkBoxIoU(first, second) > 0.35f, !survives) << width;
        Candidates c;
        // The weaker box goes in first, so the expected {1, 0} also proves ordering by score.
        c.add(second, 0.6f);
        c.add(first, 0.9f);
        EXPECT_EQ(c.select(0.1f), survives ? std::vector<int32_t>({1, 0}) : std::vector<int32_t>({1}))
            << width;
    }
}

TEST(EkFaceDetections, TwoHundredBestOfManyDisjointCandidatesInDescendingOrder)
{
    Candidates c;
    for (int i = 0; i < 201; ++i) {
        // Cells are 0.05 apart and boxes 0.04 wide, so nothing overlaps. As 37 and 201 share no
        // factor, all scores differ, and the lowest, 0.2, still passes the 0.1 threshold. Only the
        // limit of 200 can drop a box.
        const float x = float(i % 20) * 0.05f, y = float(i / 20) * 0.05f;
        // Scores interleaved so that prior order is not score order.
        c.add({x, y, x + 0.04f, y + 0.04f}, 0.2f + 0.7f * float((i * 37) % 201) / 201.0f);
    }
    const std::vector<int32_t> kept = c.select(0.1f);
    ASSERT_EQ(kept.size(), 200u);
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_GT(c.scores[2 * size_t(kept[i - 1]) + 1], c.scores[2 * size_t(kept[i]) + 1]);
    // The one left out is the lowest score: prior 0 ((0 * 37) % 201 = 0).
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 0), 0);
}

TEST(EkFaceDetections, ASmallerSelectionAfterALargerOneInTheSameScratchKeepsOnlyItsOwn)
{
    Candidates many;
    for (int i = 0; i < 50; ++i)
        many.add({0.0f, 0.0f, 0.5f, 0.5f}, 0.9f - 0.01f * float(i)); // all one box
    EXPECT_EQ(many.select(0.1f), std::vector<int32_t>({0}));
    Candidates few;
    // The scratch last handled 50 candidates. Leftover entries would appear as extra indices or
    // suppress one of the two new boxes.
    few.scratch = std::move(many.scratch);
    few.add({0.6f, 0.6f, 0.9f, 0.9f}, 0.3f);
    few.add({0.0f, 0.0f, 0.5f, 0.5f}, 0.8f);
    EXPECT_EQ(few.select(0.1f), std::vector<int32_t>({1, 0}));
    EXPECT_EQ(few.select(0.5f), std::vector<int32_t>({1}));
}

TEST(EkFaceDetections, EmptyBoxesNeverSuppressNorAreSuppressed)
{
    Candidates c;
    // Scores highest and lies within the next box, so it is considered first yet must leave that
    // box alone.
    c.add({0.2f, 0.2f, 0.2f, 0.5f}, 0.9f); // zero width
    c.add({0.1f, 0.1f, 0.6f, 0.6f}, 0.8f);
    c.add({0.1f, 0.1f, 0.6f, 0.6f}, 0.7f); // a copy of the second
    EXPECT_EQ(c.select(0.1f), std::vector<int32_t>({0, 1}));
}

TEST(EkFaceDetections, DecodedBoxesAreMovedInByTheirOverhangOrClippedAtZero)
{
    // Zero regressions: the priors themselves. Width and height 100 pixels.
    const std::vector<float> priors = {
        0.95f, 0.5f, 0.2f, 0.2f, // right edge at 105 -> moved left by 6
        0.5f, 1.0f, 0.2f, 0.3f,  // bottom at 115 -> moved up by 16
        0.02f, 0.5f, 0.1f, 0.1f, // left at -3 -> clipped to 0, right kept
    };
    const std::vector<float> regressions(priors.size(), 0.0f);
    const std::vector<float> scores = {0, 0.9f, 0, 0.8f, 0, 0.7f};
    std::vector<float> centre(priors.size()), corner(priors.size());
    // Filled beforehand to show that decoding replaces old results rather than appending to them.
    std::vector<SEkFaceIntBox> boxes = {{1, 2, 3, 4}};
    std::vector<float> faceScores = {0.1f};
    SEkBoxSelectionScratch scratch;
    // The count is in floats, 12 for three priors, not the number of priors.
    EkDecodeFaceDetections(priors.data(), regressions.data(), scores.data(), int32_t(priors.size()),
                           centre.data(), corner.data(), 100, 100, 0.5f, 0.35f, 200, &boxes,
                           &faceScores, &scratch);
    ASSERT_EQ(boxes.size(), 3u);
    // Centre 95 and width 20 give 85 to 105. The last valid column is 99, so the overhang is 6 and
    // both edges move.
    EXPECT_EQ(boxes[0].left, 85 - 6);
    EXPECT_EQ(boxes[0].right, 99);
    EXPECT_EQ(boxes[1].top, 85 - 16);
    EXPECT_EQ(boxes[1].bottom, 99);
    EXPECT_EQ(boxes[2].left, 0);
    EXPECT_EQ(boxes[2].right, 7);
    EXPECT_EQ(faceScores, std::vector<float>({0.9f, 0.8f, 0.7f}));
    // The centre buffer keeps the decoded fraction from before the move; the shifted box is
    // centred near 0.89.
    EXPECT_FLOAT_EQ(centre[0], 0.95f);
}

TEST(EkFaceDetections, AWideBoxAtTheRightEdgeCanStartLeftOfZero)
{
    const std::vector<float> priors = {0.6f, 0.5f, 1.0f, 0.5f};
    const std::vector<float> regressions = {0, 0, 0, 0};
    const std::vector<float> scores = {0, 1};
    std::vector<float> centre(4), corner(4);
    std::vector<SEkFaceIntBox> boxes;
    std::vector<float> faceScores;
    SEkBoxSelectionScratch scratch;
    EkDecodeFaceDetections(priors.data(), regressions.data(), scores.data(), 4, centre.data(),
                           corner.data(), 100, 100, 0.5f, 0.35f, 200, &boxes, &faceScores,
                           &scratch);
    ASSERT_EQ(boxes.size(), 1u);
    // Left 10, right 110: moved left by 11, keeping its width.
    EXPECT_EQ(boxes[0].left, 10 - 11);
    EXPECT_EQ(boxes[0].right, 99);
}

TEST(EkFaceDetections, PriorRegressionsScaleCentreAndSize)
{
    const float prior[4] = {0.5f, 0.5f, 0.2f, 0.4f};
    const float deltas[4] = {1.0f, -1.0f, 5.0f, 0.0f};
    float centre[4], corner[4];
    EkDecodePriorBoxes(prior, deltas, 4, centre, corner);
    // Centre offsets are scaled by 0.1 and the prior's size: 0.5 + 1 * 0.1 * 0.2 = 0.52, and 0.5 -
    // 0.1 * 0.4 = 0.46. Sizes use exp(0.2 * delta), here exp(1).
    EXPECT_FLOAT_EQ(centre[0], 0.52f);
    EXPECT_FLOAT_EQ(centre[1], 0.46f);
    EXPECT_FLOAT_EQ(centre[2], 0.2f * std::exp(1.0f));
    EXPECT_FLOAT_EQ(centre[3], 0.4f);
    EXPECT_FLOAT_EQ(corner[1], 0.46f - 0.2f);
}

TEST(EkFaceDetections, SuppressingFaceRecordsKeepsTheFirstOfOverlappingOnes)
{
    std::vector<XSFaceInfo> faces(4);
    // The second and third boxes each overlap the first by about 0.82; the fourth touches none.
    const SEkFaceIntBox boxes[4] = {{0, 0, 100, 100}, {5, 5, 105, 105}, {10, 0, 110, 100},
                                    {300, 300, 340, 340}};
    for (size_t i = 0; i < faces.size(); ++i) {
        faces[i].left = boxes[i].left;
        faces[i].top = boxes[i].top;
        faces[i].right = boxes[i].right;
        faces[i].bottom = boxes[i].bottom;
        faces[i].score = 0.1f * float(i + 1); // later ones score higher
        faces[i].id = int64_t(i);
    }
    std::vector<XSFaceInfo> kept(1);
    EkSuppressOverlappingFaces(faces, &kept);
    ASSERT_EQ(kept.size(), 3u); // appended after what was there
    EXPECT_EQ(kept[1].id, 0);
    EXPECT_EQ(kept[2].id, 3);
    EXPECT_FLOAT_EQ(kept[2].score, 0.4f);
}
