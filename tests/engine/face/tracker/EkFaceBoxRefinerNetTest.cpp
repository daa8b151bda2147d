#include "engine/face/tracker/EkFaceBoxRefinerNet.h"

#include "tests/engine/face/tracker/EkFaceTestNetworks.h"

#include <gtest/gtest.h>

namespace {

enum Network { AtThreshold, AboveThreshold, Colour, WithLandmarks, NoBoxes };

class EkFaceBoxRefinerNetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Regressions that move the left edge of a 47-pixel window by 3.5
        // pixels and the right edge by -2.
        s_networks = EkBuildFaceTestNetworks(R"(
deltas = constant([3.5 / 47, 0, -2 / 47, 0])
emit_networks([
    network('input_data', 1, 16, 16, [('y_bbox_pred', deltas), ('y_cls_prob', constant([0.6, 0.2, 0.2]))]),
    network('input_data', 1, 16, 16, [('y_bbox_pred', deltas), ('y_cls_prob', constant([0.6, 0.2, 0.2001]))]),
    network('input_data', 3, 16, 16, [('y_bbox_pred', deltas), ('y_cls_prob', constant([0.1, 0.9]))]),
    network('input_data', 1, 16, 16, [('y_bbox_pred', deltas), ('y_cls_prob', constant([0, 1, 0])),
                                      ('y_landmark_pred', constant([0] * 8))]),
    network('input_data', 1, 16, 16, [('y_cls_prob', constant([0, 1, 0]))]),
])
)");
    }

    static const std::vector<uint8_t>& model(Network n) { return s_networks.at(size_t(n)); }

    static std::unique_ptr<CEkFaceBoxRefinerNet> make(Network n, EkFaceModelVersion version,
                                                      EkFaceLandmarkScheme scheme, int32_t* status)
    {
        return std::make_unique<CEkFaceBoxRefinerNet>(model(n).data(), model(n).size(), status,
                                                      XSFaceHandleConfig{1, 1, 2, 0}, version,
                                                      0.4f, 0.075f, 0.5f, scheme);
    }

    static std::vector<std::vector<uint8_t>> s_networks;
    // A 200 x 200 grey frame of 200s.
    std::vector<uint8_t> m_frame = std::vector<uint8_t>(200 * 200, 200);
};

std::vector<std::vector<uint8_t>> EkFaceBoxRefinerNetTest::s_networks;

const EkFaceModelVersion k112{1, 1, 2};
const EkFaceLandmarkScheme k106 = EkFaceLandmarkScheme::Points106;

void expectBox(const SEkFaceBox& box, float l, float t, float r, float b)
{
    EXPECT_FLOAT_EQ(box.left, l);
    EXPECT_FLOAT_EQ(box.top, t);
    EXPECT_FLOAT_EQ(box.right, r);
    EXPECT_FLOAT_EQ(box.bottom, b);
}

} // namespace

TEST_F(EkFaceBoxRefinerNetTest, ConstructionStatusesAndAreaFactor)
{
    ASSERT_EQ(s_networks.size(), 5u);
    int32_t status = -1;
    auto plain = make(AtThreshold, k112, k106, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(plain->greyInput());
    EXPECT_FLOAT_EQ(plain->areaFactor(), 1.0f);
    auto landmarks = make(WithLandmarks, {1, 0, 3}, EkFaceLandmarkScheme::Points240, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(landmarks->landmarkOutputName(), "y_landmark_pred");
    EXPECT_FLOAT_EQ(landmarks->areaFactor(), 0.9f);
    // A version without a row takes only the first three names.
    auto later = make(WithLandmarks, {1, 1, 0}, EkFaceLandmarkScheme::Points240, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(later->landmarkOutputName(), "");
    auto noBoxes = make(NoBoxes, k112, k106, &status);
    EXPECT_EQ(status, 3);
    const std::vector<uint8_t> truncated(model(Colour).begin(), model(Colour).begin() + 64);
    CEkFaceBoxRefinerNet broken(truncated.data(), truncated.size(), &status,
                                XSFaceHandleConfig{}, k112, 0.4f, 0.075f, 0.5f, k106);
    EXPECT_EQ(status, 17);
    CEkFaceBoxRefinerNet none(nullptr, 0, &status, XSFaceHandleConfig{}, k112, 0.4f, 0.075f, 0.5f,
                              k106);
    EXPECT_EQ(status, 1);
}

TEST_F(EkFaceBoxRefinerNetTest, CropsAreKeptShiftedOrRenewed)
{
    int32_t status = -1;
    auto net = make(AtThreshold, k112, k106, &status);
    ASSERT_EQ(status, 0);
    SEkFaceBox crop;
    // 40 x 40 box: margin 3, half margin 1.5.
    net->updateCropBox(200, 200, 7, {50, 50, 89, 89});
    ASSERT_TRUE(net->cropOf(7, &crop));
    expectBox(crop, 47, 47, 92, 92);
    // Moved by less than half the margin: the same window.
    net->updateCropBox(200, 200, 7, {51, 49, 90, 88});
    ASSERT_TRUE(net->cropOf(7, &crop));
    expectBox(crop, 47, 47, 92, 92);
    // Nearer the right edge than half a margin: shifted right, same size.
    net->updateCropBox(200, 200, 7, {51, 50, 91, 89});
    ASSERT_TRUE(net->cropOf(7, &crop));
    EXPECT_FLOAT_EQ(crop.right, 91 + 0.075f * 41 * 0.5f);
    EXPECT_FLOAT_EQ(crop.right - crop.left, 45);
    expectBox({0, crop.top, 0, crop.bottom}, 0, 47, 0, 92);
    // Grown until box area / crop area falls below 0.7061: a new crop with the
    // full margin. 38 x 38 / 45^2 = 0.713 keeps it, 37 x 37 gives 0.676.
    net->updateCropBox(200, 200, 8, {50, 50, 89, 89});
    net->updateCropBox(200, 200, 8, {52, 52, 89, 89});
    ASSERT_TRUE(net->cropOf(8, &crop));
    expectBox(crop, 47, 47, 92, 92);
    net->updateCropBox(200, 200, 8, {53, 53, 89, 89});
    ASSERT_TRUE(net->cropOf(8, &crop));
    expectBox(crop, 53 - 0.075f * 37, 53 - 0.075f * 37, 89 + 0.075f * 37, 89 + 0.075f * 37);

    net->forgetFaces({8});
    EXPECT_FALSE(net->cropOf(7, &crop));
    EXPECT_TRUE(net->cropOf(8, &crop));
}

TEST_F(EkFaceBoxRefinerNetTest, RefinedSidesWithinAPixelKeepTheInputValue)
{
    int32_t status = -1;
    auto net = make(AboveThreshold, k112, k106, &status);
    ASSERT_EQ(status, 0);
    bool valid = false;
    SEkFaceBox refined;
    // Crop (47, 47, 92, 92), read in place as 46 x 46; the square window is
    // (0, 0, 46, 46). Left: 47 + 3.5 = 50.5, within a pixel of 50; right:
    // 47 + 46 - 2 = 91, two pixels from 89.
    ASSERT_EQ(net->refine(m_frame.data(), 200, 200, 200, 1, {50, 50, 89, 89}, &valid, &refined, 4),
              0);
    ASSERT_TRUE(valid);
    EXPECT_EQ(refined.left, 50.0f);
    EXPECT_NEAR(refined.right, 91.0f, 1e-4f);
    EXPECT_NEAR(refined.top, 47.0f, 1e-4f);
}

TEST_F(EkFaceBoxRefinerNetTest, ProbabilityAtTheThresholdIsNoFace)
{
    int32_t status = -1;
    auto net = make(AtThreshold, k112, k106, &status);
    ASSERT_EQ(status, 0);
    bool valid = true;
    SEkFaceBox refined{-1, -1, -1, -1};
    EXPECT_EQ(net->refine(m_frame.data(), 200, 200, 200, 1, {50, 50, 89, 89}, &valid, &refined, 4),
              0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(refined.left, -1.0f);
}

TEST_F(EkFaceBoxRefinerNetTest, ColourVersionRefusesGreyFrames)
{
    int32_t status = -1;
    auto colour = make(Colour, {1, 1, 1}, k106, &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(colour->greyInput());
    bool valid = true;
    SEkFaceBox refined;
    EXPECT_EQ(colour->refine(m_frame.data(), 200, 200, 200, 1, {50, 50, 89, 89}, &valid, &refined, 4),
              5);
    EXPECT_FALSE(valid);
    std::vector<uint8_t> rgba(200 * 200 * 4, 90);
    EXPECT_EQ(colour->refine(rgba.data(), 800, 200, 200, 1, {50, 50, 89, 89}, &valid, &refined, 10),
              0);
    EXPECT_TRUE(valid);
    // Any other version takes grey frames, and colour ones through their luma.
    auto grey = make(AboveThreshold, k112, k106, &status);
    EXPECT_EQ(grey->refine(rgba.data(), 800, 200, 200, 1, {50, 50, 89, 89}, &valid, &refined, 10), 0);
    EXPECT_TRUE(valid);
    EXPECT_EQ(grey->refine(m_frame.data(), 200, 200, 200, 1, {50, 50, 89, 89}, &valid, &refined, 6),
              5);
}

TEST_F(EkFaceBoxRefinerNetTest, WindowsReachingOutOfTheFrameArePaddedWithZeros)
{
    int32_t status = -1;
    auto net = make(AboveThreshold, k112, k106, &status);
    ASSERT_EQ(status, 0);
    bool valid = false;
    SEkFaceBox refined;
    // At the left edge: crop left -3, a band of 3 zero columns.
    ASSERT_EQ(net->refine(m_frame.data(), 200, 200, 200, 1, {0, 50, 39, 89}, &valid, &refined, 4), 0);
    EXPECT_TRUE(valid);
    EkcImageView padded = net->paddedCrop().view();
    ASSERT_EQ(padded.width, 47);
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(padded.planes.planes[0][10 * padded.planes.lineSizes[0] + x], x < 3 ? 0 : 200) << x;
    EXPECT_GE(refined.left, 0.0f);

    // A crop ending exactly at the width is not read in place (that would
    // read one column past the frame): the columns past 199 are zeros.
    ASSERT_EQ(net->refine(m_frame.data(), 200, 200, 200, 2, {158, 50, 197, 89}, &valid, &refined, 4),
              0);
    SEkFaceBox crop;
    ASSERT_TRUE(net->cropOf(2, &crop));
    ASSERT_FLOAT_EQ(crop.right, 200.0f);
    padded = net->paddedCrop().view();
    ASSERT_EQ(padded.width, 47);
    const uint8_t* row = padded.planes.planes[0] + 10 * padded.planes.lineSizes[0];
    EXPECT_EQ(row[44], 200);
    EXPECT_EQ(row[45], 0);
    EXPECT_EQ(row[46], 0);
}

TEST_F(EkFaceBoxRefinerNetTest, WindowsLargerThanTheFrameGiveNoBox)
{
    int32_t status = -1;
    auto net = make(AboveThreshold, k112, k106, &status);
    ASSERT_EQ(status, 0);
    // A 40 x 40 frame and a 41-pixel box reaching out of it: its padded crop
    // (48 pixels) would not fit.
    const std::vector<uint8_t> small(40 * 40, 200);
    bool valid = true;
    SEkFaceBox refined{-1, -1, -1, -1};
    EXPECT_EQ(net->refine(small.data(), 40, 40, 40, 1, {-5, -5, 35, 35}, &valid, &refined, 4), 0);
    EXPECT_FALSE(valid);
    EXPECT_EQ(refined.left, -1.0f);
}
