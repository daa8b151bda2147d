#include "engine/face/tracker/EkCorrelationTracker.h"
#include "tests/engine/face/tracker/EkFloatFiles.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;
constexpr int kTextureSide = 320;

// A grey texture (smoothed noise, 0..255) larger than the frames, so that a
// frame is a window of it and the content can move without wrapping. CTest
// runs the cases as parallel processes: the file is replaced whole, never
// read half written.
class EkCorrelationTrackerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = EkTestBinaryDir() + "/correlation-tracker";
        std::system(("mkdir -p '" + folder + "'").c_str());
        ASSERT_TRUE(EkRunPythonInFolder(
            "import numpy as np, os, sys\n"
            "from scipy.ndimage import gaussian_filter\n"
            "t = gaussian_filter(np.random.default_rng(11).normal(size=(320, 320)), 1.5)\n"
            "t = (t - t.min()) / (t.max() - t.min()) * 255\n"
            "part = f'{sys.argv[1]}/texture.{os.getpid()}'\n"
            "t.astype(np.float32).tofile(part)\n"
            "os.replace(part, sys.argv[1] + '/texture.f32')\n",
            folder));
        s_texture = EkReadFloatFile(folder + "/texture.f32");
        ASSERT_EQ(s_texture.size(), size_t(kTextureSide) * kTextureSide);
    }

    // The frame whose content has moved by (dx, dy) from the frame at 0, 0.
    static std::vector<float> frame(int dx, int dy)
    {
        std::vector<float> pixels(size_t(kFrameWidth) * kFrameHeight);
        const int x0 = 80 - dx;
        const int y0 = 100 - dy;
        for (int r = 0; r < kFrameHeight; ++r)
            for (int c = 0; c < kFrameWidth; ++c)
                pixels[size_t(r) * kFrameWidth + c] =
                    s_texture[size_t(y0 + r) * kTextureSide + x0 + c];
        return pixels;
    }

    static int init(CEkCorrelationTracker& tracker, const std::vector<float>& pixels,
                    const SEkTrackerBox& box)
    {
        tracker.setWarpSeed(20261216);
        return tracker.init(pixels.data(), kFrameWidth, kFrameHeight, box);
    }

    static int track(CEkCorrelationTracker& tracker, const std::vector<float>& pixels,
                     SEkTrackerBox& box)
    {
        return tracker.track(pixels.data(), kFrameWidth, kFrameHeight, box);
    }

    static std::vector<float> s_texture;
};

std::vector<float> EkCorrelationTrackerTest::s_texture;

const SEkTrackerBox kBox{60, 40, 107, 79}; // 48 x 40

void expectBoxMovedBy(const SEkTrackerBox& box, int dx, int dy, int allowed = 0)
{
    EXPECT_LE(std::abs(box.left - (kBox.left + dx)), allowed);
    EXPECT_LE(std::abs(box.top - (kBox.top + dy)), allowed);
    EXPECT_EQ(box.width(), kBox.width());
    EXPECT_EQ(box.height(), kBox.height());
}

std::vector<float> copyOf(const CEkFloatMatrix& m)
{
    return std::vector<float>(m.data, m.data + m.count());
}

} // namespace

// Small moves exactly; the one learnt sample under the Hann taper pulls
// jumps of 5 px and more by up to a pixel toward the start.
TEST_F(EkCorrelationTrackerTest, KnownShiftOfTexturedPatchIsFound)
{
    const struct {
        int dx, dy, allowed;
    } shifts[] = {{0, 0, 0}, {1, 0, 0}, {3, -2, 0}, {-5, 4, 1}, {7, 7, 1}, {-9, -6, 1}};
    for (const auto& s : shifts) {
        SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
        CEkCorrelationTracker tracker;
        ASSERT_EQ(init(tracker, frame(0, 0), kBox), 1);
        SEkTrackerBox box;
        ASSERT_EQ(track(tracker, frame(s.dx, s.dy), box), 1);
        expectBoxMovedBy(box, s.dx, s.dy, s.allowed);
        EXPECT_EQ(tracker.box().left, box.left);
        EXPECT_EQ(tracker.box().top, box.top);
    }
}

// Two pixels a frame at most, wandering in both directions.
TEST_F(EkCorrelationTrackerTest, BoxInMovingTextureIsFollowedWithinOnePixel)
{
    CEkCorrelationTracker tracker;
    ASSERT_EQ(init(tracker, frame(0, 0), kBox), 1);
    for (int k = 1; k <= 40; ++k) {
        const int dx = static_cast<int>(std::lround(20 * std::sin(k / 8.0)));
        const int dy = static_cast<int>(std::lround(k / 3.0)) - 6;
        SEkTrackerBox box;
        SCOPED_TRACE(testing::Message() << "frame " << k);
        ASSERT_EQ(track(tracker, frame(dx, dy), box), 1);
        expectBoxMovedBy(box, dx, dy, 1);
    }
}

TEST_F(EkCorrelationTrackerTest, OcclusionFailsAndKeepsTheBox)
{
    CEkCorrelationTracker tracker;
    ASSERT_EQ(init(tracker, frame(0, 0), kBox), 1);
    SEkTrackerBox box;
    ASSERT_EQ(track(tracker, frame(2, 1), box), 1);
    std::vector<float> occluded = frame(4, 2);
    for (int r = 20; r < 100; ++r)
        std::fill_n(occluded.begin() + r * kFrameWidth + 40, 90, 128.0f);
    SEkTrackerBox untouched{1, 2, 3, 4};
    EXPECT_EQ(track(tracker, occluded, untouched), 0);
    EXPECT_EQ(untouched.left, 1) << "the out box is left alone";
    expectBoxMovedBy(tracker.box(), 2, 1);
    // Once the face shows again it is found from the kept box.
    ASSERT_EQ(track(tracker, frame(4, 2), box), 1);
    expectBoxMovedBy(box, 4, 2);
}

TEST(EkPeakToSidelobe, ThresholdIsInclusiveAndRefusesNaN)
{
    EXPECT_TRUE(EkPeakToSidelobeAccepted(5.7f));
    EXPECT_TRUE(EkPeakToSidelobeAccepted(40.0f));
    EXPECT_FALSE(EkPeakToSidelobeAccepted(5.69f));
    EXPECT_FALSE(EkPeakToSidelobeAccepted(std::numeric_limits<float>::quiet_NaN()));

    // One peak of 1 among 36 zeros: mean 1/36, deviation sqrt(35)/36.
    std::vector<float> values(36, 0.0f);
    values[20] = 1.0f;
    SEkMatPoint peak;
    const float ratio = EkPeakToSidelobeRatio(CEkFloatMatrix(4, 9, 1, values.data()), peak);
    EXPECT_NEAR(ratio, (35.0 / 36) / (std::sqrt(35.0) / 36 + 0.00001), 1e-4);
    EXPECT_EQ(peak.x, 2);
    EXPECT_EQ(peak.y, 2);
}

TEST_F(EkCorrelationTrackerTest, BoxSizesGiveTheirDftSizesOffsetsAndTargets)
{
    const struct {
        SEkTrackerBox box;
        int dftWidth, dftHeight, pasteX, pasteY;
    } cases[] = {
        {{10, 10, 49, 39}, 64, 32, 12, 1}, // 40 x 30
        {{10, 10, 25, 25}, 16, 16, 0, 0},  // 16 x 16: blurred delta
        {{10, 10, 26, 26}, 32, 32, 7, 7},  // 17 x 17: fixed patch
        {{0, 0, 1, 1}, 2, 2, 0, 0},        // the smallest box
    };
    const std::vector<float> pixels = frame(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height());
        CEkCorrelationTracker tracker;
        ASSERT_EQ(init(tracker, pixels, c.box), 1);
        EXPECT_EQ(tracker.dftWidth(), c.dftWidth);
        EXPECT_EQ(tracker.dftHeight(), c.dftHeight);
        EXPECT_EQ(tracker.pasteOffset().x, c.pasteX);
        EXPECT_EQ(tracker.pasteOffset().y, c.pasteY);
        const CEkFloatMatrix& target = tracker.target();
        ASSERT_EQ(target.cols, c.box.width());
        EXPECT_FLOAT_EQ(*std::max_element(target.data, target.data + target.count()), 1.0f)
            << "scaled to a peak of 1";
    }
    // Both targets are a Gaussian of sigma 2: 16 x 16 from a 9 x 9 blur of a
    // delta at (8, 8), 17 x 17 the fixed patch centred at (8, 8). Either way
    // the value at offset d from the centre is exp(-d^2 / 8).
    for (int side : {16, 17}) {
        CEkCorrelationTracker tracker;
        ASSERT_EQ(init(tracker, pixels, {0, 0, side - 1, side - 1}), 1);
        for (int d = 0; d <= 3; ++d)
            EXPECT_NEAR(*tracker.target().ptr(8, 8 + d), std::exp(-d * d / 8.0), 1e-6)
                << side << " at " << d;
        // The blur leaves a border of 4 uncovered; the fixed patch fills the box.
        EXPECT_EQ(*tracker.target().ptr(8, 3) == 0.0f, side == 16) << side;
    }
}

TEST_F(EkCorrelationTrackerTest, BadBoxesAndImagesAreRefusedWithoutUpdate)
{
    const std::vector<float> pixels = frame(0, 0);
    const struct {
        SEkTrackerBox box;
        const char* why;
    } refused[] = {
        {{0, 0, -1, -1}, "empty"},
        {{100, 10, 160, 40}, "right = width"},
        {{100, 90, 130, 120}, "bottom = height"},
        {{-1, 10, 30, 40}, "left of the image"},
        {{10, 10, 10, 40}, "1 px wide"},
        {{10, 10, 40, 10}, "1 px high"},
        {{40, 10, 10, 40}, "left after right"},
    };
    CEkCorrelationTracker tracker;
    SEkTrackerBox box{1, 2, 3, 4};
    EXPECT_EQ(track(tracker, pixels, box), 0) << "not initialised";
    for (const auto& r : refused)
        EXPECT_EQ(init(tracker, pixels, r.box), 0) << r.why;
    EXPECT_EQ(init(tracker, pixels, {100, 10, 159, 40}), 1) << "right = width - 1";
    EXPECT_EQ(tracker.init(nullptr, kFrameWidth, kFrameHeight, kBox), 0);
    EXPECT_EQ(tracker.track(nullptr, kFrameWidth, kFrameHeight, box), 0);
    EXPECT_EQ(tracker.track(pixels.data(), 50, 30, box), 0) << "box outside a smaller image";
    // Grey values that are not numbers (or below -1, where the logarithm
    // fails) give a response that is not trusted.
    std::vector<float> broken = pixels;
    std::fill_n(broken.begin() + 20 * kFrameWidth, 10 * kFrameWidth,
                std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(track(tracker, broken, box), 0) << "not a number";
    std::fill(broken.begin(), broken.end(), -5.0f);
    EXPECT_EQ(track(tracker, broken, box), 0) << "below -1";
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(tracker.box().left, 100) << "a refused init or track keeps the last box";
    EXPECT_EQ(track(tracker, pixels, box), 1) << "and tracking carries on";
}

// A move that would leave the image is a loss, not a moved box; the same
// move the other way is followed.
TEST_F(EkCorrelationTrackerTest, MoveOutOfTheImageFailsAndKeepsTheBox)
{
    const SEkTrackerBox atEdge{110, 40, 157, 79};
    for (int dx : {-6, 6}) {
        CEkCorrelationTracker tracker;
        ASSERT_EQ(init(tracker, frame(0, 0), atEdge), 1);
        SEkTrackerBox box{};
        EXPECT_EQ(track(tracker, frame(dx, 0), box), dx < 0 ? 1 : 0) << dx;
        EXPECT_EQ(tracker.box().left == atEdge.left, dx > 0) << dx;
    }
}

// After init the numerator is A0. A successful track relearns A'; every
// later track first blends A = 0.99 A + 0.01 A', scaling A' in place, so
// after a failed track the next blend adds 0.0001 A'.
TEST_F(EkCorrelationTrackerTest, FilterLearnsAtOnePercentAndAFailedTrackDecaysTheNewSpectra)
{
    CEkCorrelationTracker tracker;
    ASSERT_EQ(init(tracker, frame(0, 0), kBox), 1);
    const std::vector<float> a0 = copyOf(tracker.numerator());
    SEkTrackerBox box;
    ASSERT_EQ(track(tracker, frame(1, 1), box), 1);
    EXPECT_EQ(copyOf(tracker.numerator()), a0) << "no blend before the first relearn";
    const std::vector<float> relearnt = copyOf(tracker.newNumerator());

    std::vector<float> flat(size_t(kFrameWidth) * kFrameHeight, 50.0f);
    ASSERT_EQ(track(tracker, flat, box), 0);
    const std::vector<float> a1 = copyOf(tracker.numerator());
    ASSERT_EQ(track(tracker, frame(1, 1), box), 1);
    const std::vector<float> a2 = copyOf(tracker.numerator());
    ASSERT_EQ(a2.size(), a0.size());
    for (size_t i = 0; i < a0.size(); ++i) {
        const float scale = std::fabs(relearnt[i]) + std::fabs(a0[i]) + 1;
        ASSERT_NEAR(a1[i], 0.99f * a0[i] + 0.01f * relearnt[i], 1e-5f * scale) << i;
        ASSERT_NEAR(a2[i], 0.99f * a1[i] + 0.0001f * relearnt[i], 1e-5f * scale) << i;
    }
}

// A box that stays put relearns from the window it was just tracked on; one
// that follows a 1 px move takes a fresh window of the same pixels. Both
// must learn the same spectra.
TEST_F(EkCorrelationTrackerTest, AStillBoxRelearnsWhatAFreshWindowOfTheSamePixelsGives)
{
    CEkCorrelationTracker still, moving;
    ASSERT_EQ(init(still, frame(0, 0), kBox), 1);
    ASSERT_EQ(init(moving, frame(0, 0), kBox), 1);
    SEkTrackerBox stillBox, movedBox;
    ASSERT_EQ(track(still, frame(0, 0), stillBox), 1);
    ASSERT_EQ(track(moving, frame(1, 1), movedBox), 1);
    expectBoxMovedBy(stillBox, 0, 0);
    expectBoxMovedBy(movedBox, 1, 1);
    EXPECT_EQ(copyOf(still.newNumerator()), copyOf(moving.newNumerator()));
    // The next frame's blend uses them: the filters stay equal.
    ASSERT_EQ(track(still, frame(0, 0), stillBox), 1);
    ASSERT_EQ(track(moving, frame(1, 1), movedBox), 1);
    EXPECT_EQ(copyOf(still.numerator()), copyOf(moving.numerator()));
}

TEST_F(EkCorrelationTrackerTest, TrackersStartedWithTheSameSeedLearnTheSameFilter)
{
    const std::vector<float> pixels = frame(0, 0);
    CEkCorrelationTracker a, b;
    ASSERT_EQ(init(a, pixels, kBox), 1);
    ASSERT_EQ(init(b, pixels, kBox), 1);
    EXPECT_EQ(copyOf(a.numerator()), copyOf(b.numerator()));
    b.setWarpSeed(99);
    ASSERT_EQ(b.init(pixels.data(), kFrameWidth, kFrameHeight, kBox), 1);
    EXPECT_NE(copyOf(a.numerator()), copyOf(b.numerator()));
}
