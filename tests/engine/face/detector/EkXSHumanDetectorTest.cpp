#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkXSHumanDetector.h"
#include "engine/face/detector/EkXSRegionFaces.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

CEkString segmentModel(const char* kind)
{
    return CEkString(
        (std::string(EkBuildPath("EK_SEGMENT_MODELS_DIR")) + "/" + kind + ".xsseg").c_str());
}

// A detector made as the pool makes it, released at the end.
struct SDetector {
    IEkHumanDetector* detector = nullptr;
    SDetector() { CEkXSHumanDetector::create(&detector); }
    ~SDetector() { detector->Release(); }
    CEkXSHumanDetector* xs() { return static_cast<CEkXSHumanDetector*>(detector); }
};

// A host RGBA frame: a blue sky above a dark ground, or any colour.
IEkVideoFrame* hostFrame(int32_t width, int32_t height, int32_t horizon)
{
    SEkImagePosition rect;
    rect.width = width;
    rect.height = height;
    CEkHostVideoFrame* frame = CEkHostVideoFrame::create(10, rect, 1, {1, 1}, {1, 1}, 0);
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = planes.planes[0] + y * planes.lineSizes[0] + x * 4;
            const bool sky = y < horizon;
            pixel[0] = sky ? 90 : 70;
            pixel[1] = sky ? 150 : 60;
            pixel[2] = sky ? 235 : 40;
            pixel[3] = 255;
        }
    return frame;
}

XSFaceInfo face(int32_t left, int32_t top, int32_t right, int32_t bottom, int64_t id)
{
    XSFaceInfo info;
    info.left = left;
    info.top = top;
    info.right = right;
    info.bottom = bottom;
    info.id = id;
    for (int i = 0; i < 106; ++i) {
        info.landmarks[2 * i] = float(left + i % 10);
        info.landmarks[2 * i + 1] = float(top + i / 10);
    }
    return info;
}

} // namespace

TEST(EkXSHumanDetector, ModelsLoadByKind)
{
    SDetector person;
    ASSERT_TRUE(person.detector->Initialize(segmentModel("person"), CEkString(), 0x100));
    EXPECT_TRUE(person.xs()->hasSegmentHandle(0));
    EXPECT_FALSE(person.xs()->hasSegmentHandle(1));
    ASSERT_TRUE(person.detector->RecognizeModel(segmentModel("sky"), CEkString(), 0x4000));
    EXPECT_TRUE(person.xs()->hasSegmentHandle(1));
    EXPECT_EQ(person.detector->GetFeatureFlags() & 0x4100, 0x4100u);
    // The defaults of a video-mode detector.
    EXPECT_EQ(person.xs()->parameters().intValue(0), 5);
    EXPECT_EQ(person.xs()->parameters().intValue(1), 15);
    EXPECT_FLOAT_EQ(person.xs()->parameters().floatValue(0), 45.0f);
    EXPECT_TRUE(person.xs()->parameters().boolValue(3));
    EXPECT_TRUE(person.xs()->platformSwitch(CEkBaseHumanDetector::SwitchEEModel));

    // Both kinds at once is no kind the detector loads, and says nothing.
    SDetector both;
    EkLogCapture quiet;
    EXPECT_FALSE(both.detector->Initialize(segmentModel("person"), CEkString(), 0x101));
    EXPECT_EQ(quiet.text(), "");
}

TEST(EkXSHumanDetector, ModelFailuresAreLogged)
{
    const std::string garbage = EkTestFolder() + "/garbage.xsseg";
    std::ofstream(garbage, std::ios::binary) << "not a package at all";
    const struct {
        const char* name;
        std::string path;
        uint64_t kind;
        const char* message;
    } cases[] = {
        {"missing segmentation file", "/nonexistent/person.xsseg", 0x100,
         "Failed to open file: /nonexistent/person.xsseg due to: "},
        {"invalid segmentation package", garbage, 0x4000,
         "Failed to create XS segment handle. Error: 10"},
        {"invalid face package", garbage, 0x1, "Failed to create XS face handle. Error: 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDetector detector;
        EkLogCapture log;
        EXPECT_FALSE(detector.detector->Initialize(CEkString(c.path.c_str()), CEkString(), c.kind));
        EXPECT_TRUE(log.contains(c.message)) << log.text();
        EXPECT_FALSE(detector.xs()->hasSegmentHandle(0));
        EXPECT_FALSE(detector.xs()->hasSegmentHandle(1));
        EXPECT_EQ(detector.xs()->faceHandleCount(), 0u);
    }
}

// Only the sky handle is loaded: kind 0 is skipped with a warning and kind 1
// gives a mask of the sky, which stays the caller's after the next frame.
TEST(EkXSHumanDetector, SegmentationFillsTheRequestedMasksWithFramesOfTheirOwn)
{
    SDetector detector;
    ASSERT_TRUE(detector.detector->Initialize(segmentModel("sky"), CEkString(), 0x4000));
    IEkVideoFrame* frame = hostFrame(256, 128, 64);
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request;
    request.segmentationFlags = 0x3;
    EkLogCapture log;
    EXPECT_TRUE(detector.detector->Detect(result, frame, request));
    EXPECT_TRUE(log.contains("Failed to detect 0 segment, function is not enabled."));
    EXPECT_EQ(result.masks[0].frame.get(), nullptr);
    IEkVideoFrame* mask = result.masks[1].frame.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetPixelFormat(), 6);
    EXPECT_FLOAT_EQ(result.masks[1].confidence, 1.0f);
    SEkImagePosition rect;
    mask->GetImagePosition(&rect);
    // Letterboxed at the network's 128 pixels: 128 x 64.
    EXPECT_EQ(rect.width, 128);
    EXPECT_EQ(rect.height, 64);
    SEkImagePlanes planes;
    ASSERT_EQ(mask->GetHostPlanes(&planes), EkOk);
    auto at = [&](int32_t x, int32_t y) { return planes.planes[0][y * planes.lineSizes[0] + x]; };
    EXPECT_EQ(at(64, 8), 255);  // sky
    EXPECT_EQ(at(64, 56), 0);   // ground

    // The next frame (all ground) leaves the kept mask as it was.
    CEkVideoFrameRef kept = CEkVideoFrameRef::share(mask);
    IEkVideoFrame* ground = hostFrame(256, 128, 0);
    SEkHumanDetectionResult next;
    EXPECT_TRUE(detector.detector->Detect(next, ground, request));
    EXPECT_EQ(at(64, 8), 255);
    ground->Release();
    frame->Release();
}

TEST(EkXSHumanDetector, OrientationCodeComesFromPhysOrient)
{
    IEkVideoFrame* frame = hostFrame(4, 4, 2);
    EXPECT_EQ(EkFrameOrientationCode(frame), 0);
    const struct {
        int degrees;
        int32_t code;
    } cases[] = {{90, 1}, {180, 2}, {270, 3}, {0, 0}, {45, 0}, {-90, 0}};
    for (const auto& c : cases) {
        frame->SetAttribute("phys-orient", CEkVariant(c.degrees));
        EXPECT_EQ(EkFrameOrientationCode(frame), c.code) << c.degrees;
    }
    frame->Release();
}

TEST(EkXSRegionFaces, FacesMoveIntoTheFrameAndLaterRegionsYieldToEarlierOnes)
{
    // Region 0 at (10, 20): boxes and points move, ids stay.
    std::vector<XSFaceInfo> first = {face(0, 0, 40, 40, 7)};
    EkMoveRegionFaces(first, 0, 10, 20);
    EXPECT_EQ(first[0].left, 10);
    EXPECT_EQ(first[0].top, 20);
    EXPECT_EQ(first[0].right, 50);
    EXPECT_EQ(first[0].bottom, 60);
    EXPECT_EQ(first[0].id, 7);
    EXPECT_FLOAT_EQ(first[0].landmarks[0], 10.0f);
    EXPECT_FLOAT_EQ(first[0].landmarks[1], 20.0f);
    EXPECT_FLOAT_EQ(first[0].extraLandmarks[2], 10.0f);

    // Region 1 at (0, 0): ids grow by 65535.
    const struct {
        const char* name;
        XSFaceInfo later;
        bool kept;
    } cases[] = {
        {"half of the smaller box inside", face(30, 20, 70, 60, 3), false},
        {"a tenth of it inside", face(46, 20, 86, 60, 3), true},
        {"apart", face(100, 100, 140, 140, 3), true},
        {"empty box", face(30, 30, 30, 60, 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<XSFaceInfo> second = {c.later};
        EkMoveRegionFaces(second, 1, 0, 0);
        EXPECT_EQ(second[0].id, 3 + 65535);
        // Faces of one region are never compared with each other.
        const std::vector<XSFaceInfo> merged =
            EkMergeRegionFaces({first, {first[0]}, second});
        ASSERT_GE(merged.size(), 1u);
        EXPECT_EQ(merged.size(), c.kept ? 2u : 1u);
    }
    const std::vector<XSFaceInfo> sameRegion = EkMergeRegionFaces({{first[0], first[0]}});
    EXPECT_EQ(sameRegion.size(), 2u);
}

TEST(EkXSRegionFaces, RegionsAreClippedAndPlanesMovedByFormat)
{
    const struct {
        SEkDetectionRegion region;
        SEkDetectionRegion clipped;
    } clips[] = {{{-10, -5, 50, 40}, {0, 0, 50, 40}},
                 {{600, 300, 900, 700}, {600, 300, 640, 480}},
                 {{700, 10, 800, 20}, {640, 10, 640, 20}}};
    for (const auto& c : clips) {
        const SEkDetectionRegion r = EkClipDetectionRegion(c.region, 640, 480);
        EXPECT_EQ(r.left, c.clipped.left);
        EXPECT_EQ(r.top, c.clipped.top);
        EXPECT_EQ(r.right, c.clipped.right);
        EXPECT_EQ(r.bottom, c.clipped.bottom);
    }

    std::vector<uint8_t> memory(1 << 20);
    SEkImagePlanes planes;
    for (int p = 0; p < 3; ++p) {
        planes.planes[p] = memory.data() + p * 200000;
        planes.lineSizes[p] = p == 0 ? 1000 : 500;
    }
    const struct {
        int32_t format;
        int64_t offsets[3];
    } cases[] = {{4, {21 * 1000 + 10, 10 * 500 + 10, 0}},
                 {0, {21 * 1000 + 10, 10 * 500 + 5, 10 * 500 + 5}},
                 {10, {21 * 1000 + 40, 0, 0}}};
    for (const auto& c : cases) {
        const SEkImagePlanes moved = EkRegionPlanes(planes, c.format, 10, 21);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(moved.planes[p] - planes.planes[p], c.offsets[p])
                << "format " << c.format << " plane " << p;
    }
}
