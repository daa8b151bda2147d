#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkXSHumanDetector.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "tests/engine/face/tracker/EkFaceTrackerKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A host frame over a test frame's bytes (which outlive it).
IEkVideoFrame* wrap(SEkTestFrame& frame)
{
    return new CEkHostVideoFrameWrapper(nullptr, frame.view.planes, frame.view.format,
                                        frame.view.width, frame.view.height, {1, 1}, 0);
}

bool centreInside(const SEkDetectedFace& face, const SEkTestFace& truth)
{
    const float x = (face.rect[0] + face.rect[2]) * 0.5f;
    const float y = (face.rect[1] + face.rect[3]) * 0.5f;
    return x >= float(truth.left) && x <= float(truth.right) && y >= float(truth.top) &&
           y <= float(truth.bottom);
}

} // namespace

// Trackers over the tracker tests' package: option 0x2000 makes two, a
// frame's face is found, and in regions the faces are moved into the frame,
// a later region's copy of a face yields, and region 1's ids grow by 65535.
TEST(EkXSHumanDetectorFaces, TrackersFindFacesInTheFrameAndInRegions)
{
    CEkFaceTrackerKit& kit = CEkFaceTrackerKit::instance();
    ASSERT_TRUE(kit.ready());
    IEkHumanDetector* detector = nullptr;
    CEkXSHumanDetector::create(&detector);
    auto* xs = static_cast<CEkXSHumanDetector*>(detector);
    ASSERT_TRUE(detector->Initialize(CEkString(kit.package("video122").c_str()), CEkString(),
                                     0x1 | 0x2000));
    EXPECT_EQ(xs->faceHandleCount(), 2u);

    // Faces fill cells of the kit's 4 x 4 grid: 80 pixels in 320.
    const SEkTestFace whole{80, 80, 159, 159};
    std::vector<SEkTestFrame> small = kit.frames(320, 320, {{whole}});
    ASSERT_EQ(small.size(), 1u);
    SEkHumanDetectionRequest request;
    request.faceFlags = 0x1;
    SEkHumanDetectionResult found;
    // A video-mode tracker detects on its worker and reports the face from
    // a later frame.
    IEkVideoFrame* still = wrap(small[0]);
    for (int run = 0; run < 20 && found.faces.empty(); ++run) {
        ASSERT_TRUE(detector->Detect(found, still, request));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    still->Release();
    ASSERT_EQ(found.faces.size(), 1u);
    EXPECT_TRUE(centreInside(found.faces[0], whole));
    EXPECT_EQ(found.faces[0].landmarks.size(), 212u);

    // In a 640 x 640 frame the face lies in a cell of each 320 x 320 region
    // that holds it.
    const SEkTestFace truth{400, 400, 479, 479};
    std::vector<SEkTestFrame> big = kit.frames(640, 640, {{truth}});
    ASSERT_EQ(big.size(), 1u);
    const struct {
        const char* name;
        std::vector<SEkDetectionRegion> regions;
        bool regionOne;
    } cases[] = {
        {"region 0 finds it, region 1's copy yields", {{320, 320, 640, 640}, {240, 240, 560, 560}},
         false},
        {"only region 1 holds it", {{0, 0, 320, 320}, {320, 320, 640, 640}}, true},
        {"a region beyond the frame is clipped", {{320, 320, 700, 700}, {0, 0, 320, 320}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Trackers of their own, so that no face tracked before carries over.
        IEkHumanDetector* fresh = nullptr;
        CEkXSHumanDetector::create(&fresh);
        ASSERT_TRUE(fresh->Initialize(CEkString(kit.package("video122").c_str()), CEkString(),
                                      0x1 | 0x2000));
        auto* regions = static_cast<CEkXSHumanDetector*>(fresh);
        IEkVideoFrame* frame = wrap(big[0]);
        SEkHumanDetectionResult result;
        for (int run = 0; run < 20 && result.faces.empty(); ++run) {
            ASSERT_TRUE(regions->detectInRegions(result, frame, c.regions, request));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(result.faces.size(), 1u);
        EXPECT_TRUE(centreInside(result.faces[0], truth));
        EXPECT_EQ(result.faces[0].id >= 65535u, c.regionOne);
        frame->Release();
        fresh->Release();
    }
    detector->Release();
}

// Without a hand tracker, hands and gestures get one placeholder hand; its
// gesture 9 is set for the first 100 conversions with gesture bits in the
// process and clear from the 101st on.
TEST(EkXSHumanDetectorFaces, PlaceholderHandGestureEndsAfterAHundredConversions)
{
    CEkFaceTrackerKit& kit = CEkFaceTrackerKit::instance();
    ASSERT_TRUE(kit.ready());
    IEkHumanDetector* detector = nullptr;
    CEkXSHumanDetector::create(&detector);
    ASSERT_TRUE(detector->Initialize(CEkString(kit.package("video122").c_str()), CEkString(), 0x1));
    std::vector<SEkTestFrame> frames = kit.frames(64, 64, {{}});
    ASSERT_EQ(frames.size(), 1u);
    IEkVideoFrame* frame = wrap(frames[0]);

    // The placeholder comes with the face step's conversion.
    SEkHumanDetectionRequest hands;
    hands.faceFlags = 0x1;
    hands.handFlags = 0x1;
    SEkHumanDetectionResult result;
    detector->Detect(result, frame, hands);
    ASSERT_EQ(result.hands.size(), 1u);
    EXPECT_EQ(result.hands[0].type, 1);
    EXPECT_EQ(result.hands[0].values0, std::vector<float>(6, 1.0f));
    EXPECT_EQ(result.hands[0].values1.size(), 30u);
    EXPECT_EQ(result.hands[0].gestures[9], 0.0f); // no gesture bits: not counted

    SEkHumanDetectionRequest gestures;
    gestures.faceFlags = 0x1;
    gestures.gestureFlags = 0x1;
    for (int conversion = 1; conversion <= 101; ++conversion) {
        detector->Detect(result, frame, gestures);
        ASSERT_EQ(result.hands.size(), 1u);
        EXPECT_EQ(result.hands[0].gestures[9], conversion <= 100 ? 1.0f : 0.0f) << conversion;
    }
    frame->Release();
    detector->Release();
}
