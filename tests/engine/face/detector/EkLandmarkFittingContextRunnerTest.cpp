/*
 * Fits the 3D head model to generated landmark sets whose poses are known, and checks the poses
 * found, the tracking states and the division of work over threads. Generated faces become model
 * records or requests, the context fits them in input order, and it keeps one state per face id
 * from call to call. A context has to load its model before it can fit. Results come back in the
 * render convention, so y and z change sign against the generator's values.
 */
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"
#include "tests/engine/face/detector/support/EkGeneratedFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

constexpr float kDegrees = 180.0f / 3.1415927f;
// The field of view and the frame size appear again in faceRequest's JSON. Change them together,
// or faces would be fitted with another camera than they were drawn with.
constexpr float kFieldOfView = 40.0f;
const uint32_t kFrame[2] = {1280, 720};

// Angles go in as degrees, but the generated face gives its rotation in radians, hence kDegrees in
// the checks.
std::string faceRequest(float pitch, float yaw, float roll, float depth)
{
    std::ostringstream s;
    s << "{\"rotation\": [" << pitch << ", " << yaw << ", " << roll
      << "], \"translation\": [20, -15, " << depth
      << "], \"imageSize\": [1280, 720], \"fieldOfView\": 40}";
    return s.str();
}

// Every sign of yaw 30, pitch 15 and roll 20 degrees at two depths, and a
// frontal face.
const std::vector<SEkGeneratedFace>& poseTable()
{
    // The faces are generated on first use and then shared by the tests, which must not change
    // them.
    static const std::vector<SEkGeneratedFace> faces = [] {
        std::string request = "[";
        for (float depth : {450.0f, 800.0f}) {
            // The bits of signs choose the signs of pitch, yaw and roll: 5 gives -15, 30 and -20.
            // Entries 0 to 7 are at depth 450, 8 to 15 at 800, and the frontal face is entry 16.
            // It closes the list without a comma, which keeps the JSON valid.
            for (int signs = 0; signs < 8; ++signs)
                request += faceRequest(signs & 1 ? -15.0f : 15.0f, signs & 2 ? -30.0f : 30.0f,
                                       signs & 4 ? -20.0f : 20.0f, depth) +
                           ",";
        }
        return EkGenerateFaces(request + faceRequest(0.0f, 0.0f, 0.0f, 600.0f) + "]");
    }();
    return faces;
}

SEkFaceModel2D modelFace(int32_t id, const SEkGeneratedFace& face)
{
    SEkFaceModel2D model;
    model.faceId = id;
    model.landmarks = face.landmarks2D;
    model.weights.assign(face.landmarks2D.size() / 2, 1.0f);
    return model;
}

// Ids that are not in ascending order, so that order comes from the input.
int32_t tableId(size_t i) { return static_cast<int32_t>(90 - 7 * i); }

SEkFaceModel2DList tableFaces()
{
    SEkFaceModel2DList list;
    // The ids fall from 90 to 90 - 7 * 16 = -22, so negative ids are covered as well.
    for (size_t i = 0; i < poseTable().size(); ++i)
        list.faces.push_back(modelFace(tableId(i), poseTable()[i]));
    list.faceCount = static_cast<int32_t>(list.faces.size());
    return list;
}

class EkFittingRunner : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(load(context)); }

    static bool load(CEkLandmarkFittingContext& c)
    {
        // The same seed goes into each context, because results of separate contexts are later
        // compared for exact equality.
        c.setSvdSeed(7);
        return c.loadModel(CEkLandmarkFittingContext::HeadModel);
    }

    SEkFittedFaceList fit(const SEkFaceModel2DList& faces, CEkLandmarkFittingContext& c)
    {
        SEkFittedFaceList out;
        c.fitFaceModels(out, faces, kFrame, kFieldOfView, false);
        return out;
    }

    CEkLandmarkFittingContext context;
};

TEST(EkFittingBlocks, EachThreadTakesOneCeilingBlock)
{
    struct Case {
        int count, threads;
        std::vector<std::pair<int, int>> blocks;
        int members; // threads with a non-empty block
    };
    // The block length is the count divided by the threads, rounded up, and both ends are capped
    // at the count. 10 on 6 gives length 2, so five threads have work and the last gets the empty
    // block 10 to 10. With no faces the member count is still 1.
    const Case cases[] = {
        {3, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 3},
        {10, 4, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}, 4},
        {10, 6, {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, 10}}, 5},
        {10, 1, {{0, 10}}, 1},
        {0, 2, {{0, 0}, {0, 0}}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CEkLandmarkFittingContext::fittingMembers(c.count, c.threads), c.members)
            << c.count << " on " << c.threads;
        for (int i = 0; i < c.threads; ++i) {
            // Starting at -1 shows that both ends are written, even for an empty block.
            int begin = -1, end = -1;
            CEkLandmarkFittingContext::fittingBlock(c.count, i, c.threads, begin, end);
            EXPECT_EQ(std::make_pair(begin, end), c.blocks[i])
                << c.count << " on " << c.threads << ", thread " << i;
        }
    }
}

// Tracked over a few frames, the generator's faces come back posed as drawn,
// in input order and alike on any number of threads.
TEST_F(EkFittingRunner, PoseTableFitsBackInInputOrderOnAnyThreadCount)
{
    ASSERT_EQ(poseTable().size(), 17u);
    const SEkFaceModel2DList faces = tableFaces();
    std::vector<SEkFittedFace> single;
    for (int threads : {1, 4, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        CEkLandmarkFittingContext c;
        c.setThreadCount(threads);
        ASSERT_TRUE(load(c));
        SEkFittedFaceList out;
        // The second and third calls go on from the states kept by id; only the third result is
        // checked.
        for (int frame = 0; frame < 3; ++frame)
            out = fit(faces, c);
        ASSERT_EQ(out.count, 17);
        ASSERT_EQ(out.faces.size(), 17u);
        for (size_t i = 0; i < out.faces.size(); ++i) {
            const SEkFittedFace& fitted = out.faces[i];
            const SEkGeneratedFace& drawn = poseTable()[i];
            SCOPED_TRACE(testing::Message() << "face " << i);
            EXPECT_EQ(fitted.faceId, tableId(i));
            // 318 values are 106 points of three coordinates.
            ASSERT_EQ(fitted.points3D.size(), 318u);
            // Render convention: angles about y and z and the depth change sign.
            EXPECT_NEAR(fitted.rotation[0] * kDegrees, drawn.rotation[0] * kDegrees, 0.5f);
            EXPECT_NEAR(-fitted.rotation[1] * kDegrees, drawn.rotation[1] * kDegrees, 0.5f);
            EXPECT_NEAR(-fitted.rotation[2] * kDegrees, drawn.rotation[2] * kDegrees, 0.5f);
            // The depth tolerance is one per cent, so 4.5 at depth 450 and 8 at 800.
            EXPECT_NEAR(-fitted.translation[2], drawn.translation[2], drawn.translation[2] * 0.01f);
            EXPECT_NEAR(-fitted.translation[1], drawn.translation[1], 2.0f);
            // The run on one thread supplies the reference, so 1 has to stay first in the list of
            // thread counts.
            if (threads == 1)
                single.push_back(fitted);
            else {
                // Equality is exact: a face's result must not depend on the block it falls in. On
                // 4 threads the 17 faces go in blocks of 5, 5, 5 and 2.
                EXPECT_EQ(fitted.points3D, single[i].points3D);
                EXPECT_EQ(fitted.rotation[1], single[i].rotation[1]);
            }
        }
    }
}

TEST_F(EkFittingRunner, TrackingStatesFollowTheIdsOfEachCall)
{
    SEkFaceModel2DList frame;
    frame.faces = {modelFace(3, poseTable()[0]), modelFace(7, poseTable()[16])};
    frame.faceCount = 2;
    ASSERT_EQ(fit(frame, context).count, 2);
    ASSERT_EQ(context.faceStates.size(), 2u);
    // The address is kept to show that the very same state object survives the next call, not a
    // new one under the same id.
    const SEkLandmarkFitState* stateOf7 = &context.faceStates.at(7);

    // Only 7 next: the state of 3 goes, that of 7 goes on from where it was.
    frame.faces.erase(frame.faces.begin());
    frame.faceCount = 1;
    const SEkFittedFaceList next = fit(frame, context);
    ASSERT_EQ(next.count, 1);
    EXPECT_EQ(next.faces[0].faceId, 7);
    ASSERT_EQ(context.faceStates.size(), 1u);
    EXPECT_EQ(&context.faceStates.at(7), stateOf7);
    EXPECT_TRUE(stateOf7->initialised);

    // An empty set clears every state and fits nothing.
    frame.faceCount = 0;
    EXPECT_EQ(fit(frame, context).count, 0);
    EXPECT_TRUE(context.faceStates.empty());
}

TEST_F(EkFittingRunner, UnfittableSetsAndFaces)
{
    SEkFaceModel2DList frame;
    frame.faces = {modelFace(1, poseTable()[0]), modelFace(2, poseTable()[1])};
    frame.faceCount = 2;
    ASSERT_EQ(fit(frame, context).count, 2);

    // A 68-point set fits nothing; the states of present ids stay.
    SEkFaceModel2DList sixtyEight = frame;
    for (SEkFaceModel2D& face : sixtyEight.faces) {
        // The weights shrink with the landmarks, so the set is consistent in itself and its point
        // count is what rules it out.
        face.landmarks.resize(136);
        face.weights.resize(68);
    }
    EXPECT_EQ(fit(sixtyEight, context).count, 0);
    EXPECT_EQ(context.faceStates.size(), 2u);

    // A count beyond the records reads the records only.
    SEkFaceModel2DList overCounted = frame;
    overCounted.faceCount = 5;
    const SEkFittedFaceList counted = fit(overCounted, context);
    ASSERT_EQ(counted.count, 2);
    EXPECT_EQ(counted.faces[1].faceId, 2);

    // A face with a NaN landmark is left out; the others are fitted.
    SEkFaceModel2DList withNaN = frame;
    // Index 10 is the x of point 5; one bad coordinate is enough to drop the whole face.
    withNaN.faces[0].landmarks[10] = std::numeric_limits<float>::quiet_NaN();
    const SEkFittedFaceList rest = fit(withNaN, context);
    ASSERT_EQ(rest.count, 1);
    EXPECT_EQ(rest.faces[0].faceId, 2);

    // A model that was never loaded fits nothing.
    CEkLandmarkFittingContext empty;
    EXPECT_EQ(fit(frame, empty).count, 0);
}

// The detector's path: requests fitted in place, as one fit of each face
// would give them, converted to the render convention.
TEST_F(EkFittingRunner, FitFacesFillsRequestsInPlace)
{
    std::vector<SEkFittingRequest> requests;
    for (size_t i = 0; i < 5; ++i) {
        SEkFittingRequest request;
        request.faceId = static_cast<int32_t>(20 - i);
        request.landmarks = poseTable()[i].landmarks2D;
        request.weights.assign(106, 1.0f);
        // The prior is the very rotation the face was drawn with, in the generator's convention.
        std::copy(poseTable()[i].rotation, poseTable()[i].rotation + 3, request.posePrior);
        requests.push_back(request);
    }
    // Ten points are left against 106 weights. This request sits between good ones, so it also
    // shows that its neighbours are still fitted.
    requests[3].landmarks.resize(20); // too few points: outputs stay empty
    SEkLandmarkFittingOptions options;
    options.fieldOfView = kFieldOfView;
    context.setThreadCount(3);
    context.fitFaces(requests, kFrame, options);

    CEkLandmarkFittingContext single;
    ASSERT_TRUE(load(single));
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "request " << i);
        // A new state for each request matches the first fitFaces call, which had no states to go
        // on from; a reused one would give other numbers.
        SEkLandmarkFitState state;
        std::vector<float> points;
        // The zeros keep the comparisons below defined should a fit write no pose.
        float translation[3] = {0, 0, 0}, rotation[3] = {0, 0, 0};
        single.fitFace(points, translation, rotation, state, requests[i].landmarks,
                       requests[i].weights, requests[i].posePrior, kFrame, options);
        ASSERT_EQ(requests[i].points3D.size(), points.size());
        // fitFace answers in its own convention: x is equal, while y and z have the opposite sign
        // in the request.
        for (size_t k = 0; k < points.size(); ++k)
            ASSERT_EQ(requests[i].points3D[k], k % 3 == 0 ? points[k] : -points[k]) << k;
        EXPECT_EQ(requests[i].translation[0], translation[0]);
        EXPECT_EQ(requests[i].translation[2], -translation[2]);
        EXPECT_EQ(requests[i].rotation[0], rotation[0]);
        EXPECT_EQ(requests[i].rotation[1], -rotation[1]);
        EXPECT_EQ(requests[i].rotation[2], -rotation[2]);
    }
    EXPECT_TRUE(requests[3].points3D.empty());
    // Request 3 has a state too, since states follow the ids present and not the fits that
    // succeed.
    EXPECT_EQ(context.faceStates.size(), 5u);

    // No request: every state goes.
    std::vector<SEkFittingRequest> none;
    context.fitFaces(none, kFrame, options);
    EXPECT_TRUE(context.faceStates.empty());
}

} // namespace
