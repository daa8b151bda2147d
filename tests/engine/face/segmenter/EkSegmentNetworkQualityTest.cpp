/*
 * Measures how well the segmentation networks find their regions in generated scenes. For each
 * kind it loads the model package, creates a handle, lets a Python script produce images with
 * their true masks, and runs the images through the handle one by one. The pixel counts of all
 * scenes are pooled into a single overlap ratio, and the handle is destroyed last.
 */
#include "engine/face/segmenter/XSSegmentHandle.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/XnModelBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSide = 128;
constexpr int kScenes = 24;

std::vector<uint8_t> readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which the test rejects before creating a
    // handle.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

} // namespace

// Our trained person and sky networks, through the handle, on synthetic
// scenes that training never saw (seeds of their own): the masks overlap the
// true regions with an IoU of at least 0.9. Nothing is claimed for real
// photographs of people.
TEST(EkSegmentNetworkQuality, HeldOutSyntheticScenesReachIoU90)
{
    for (const char* kind : {"person", "sky"}) {
        SCOPED_TRACE(kind);
        const std::vector<uint8_t> package =
            readFile(EkBuildPath("EK_SEGMENT_MODELS_DIR") + std::string("/") + kind + ".xsseg");
        ASSERT_FALSE(package.empty());
        CEkXSSegmenter* handle = nullptr;
        ASSERT_EQ(XSSegmentHandleCreate(&handle, package.data(), int32_t(package.size()), 2), 0);

        int status = 0;
        // The arrays are read back in the order they were emitted, images before masks. The script
        // appends a fourth channel of 255, so a pixel takes four bytes.
        XnEmittedArrays emitted(XnRunModelScript(
            "import ek_segment_scenes as scenes\n"
            "images, masks = scenes.scenes('" + std::string(kind) + "', " +
                std::to_string(kScenes) + ", " + std::to_string(kSide) +
                ", 7143)\n"
                "rgba = np.concatenate([images, np.full(images.shape[:3] + (1,), 255, np.uint8)], -1)\n"
                "emit(rgba.tobytes())\nemit(masks.astype(np.uint8).tobytes())\n",
            &status));
        ASSERT_EQ(status, 0);
        // 128 * 128 = 16384 pixels, so the images take 16384 * 4 * 24 = 1572864 bytes. The check
        // for leftovers catches a script that emits more than that plus the masks.
        const size_t pixels = size_t(kSide) * kSide;
        std::vector<uint8_t> images = emitted.Next<uint8_t>(pixels * 4 * kScenes);
        const std::vector<uint8_t> truth = emitted.Next<uint8_t>(pixels * kScenes);
        ASSERT_TRUE(emitted.AllRead());

        // Summed over all scenes before dividing, so scenes with large regions weigh more and one
        // without any region causes no division by zero of its own.
        int64_t both = 0;
        int64_t either = 0;
        for (int scene = 0; scene < kScenes; ++scene) {
            SEkImagePlanes planes;
            planes.planes[0] = images.data() + pixels * 4 * size_t(scene);
            planes.lineSizes[0] = kSide * 4;
            XSSegmentResult result;
            ASSERT_EQ(XSSegmentHandleProcess(&handle, &planes, kSide, kSide, 10, 0, &result,
                                             false, false),
                      0);
            ASSERT_EQ(result.width, kSide);
            ASSERT_EQ(result.height, kSide);
            for (int32_t y = 0; y < kSide; ++y) {
                for (int32_t x = 0; x < kSide; ++x) {
                    // Rows of the result are found through its own line size, which need not equal
                    // the width, while the true masks are packed without gaps.
                    const bool found =
                        result.planes.planes[0][y * result.planes.lineSizes[0] + x] >= 128;
                    const bool region = truth[pixels * size_t(scene) + size_t(y * kSide + x)] != 0;
                    both += found && region;
                    either += found || region;
                }
            }
        }
        const double iou = double(both) / double(either);
        // Recorded before the check, so the report has the figure even on failure. A failed EXPECT
        // does not leave the test, so the handle is still destroyed.
        RecordProperty(std::string(kind) + "_iou", std::to_string(iou));
        EXPECT_GE(iou, 0.9);
        XSSegmentHandleDestroy(&handle);
    }
}
