#include "engine/face/tracker/EkFaceLandmarkNet.h"

#include "tests/engine/face/tracker/EkFaceTestNetworks.h"

#include <gtest/gtest.h>

namespace {

enum LandmarkNetwork { Points106, Full106, Mode3, Mode2, WithExtra, ShortPoints, Points268 };

// LandmarkNetwork point k of the 106 is (k, 1000 + k) / 1000; the 134 extra points
// are (2000 + k, 3000 + k) / 1000.
class EkFaceLandmarkNetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_networks = EkBuildFaceTestNetworks(R"(
points = constant(np.stack([np.arange(106), 1000 + np.arange(106)], 1).ravel() / 1000)
extra = constant(np.stack([2000 + np.arange(134), 3000 + np.arange(134)], 1).ravel() / 1000)
angles = constant([0.1, 0.2, 0.3])
emit_networks([
    network('input_image', 3, 8, 8, [('landmark_1/output', points)]),
    network('input_image', 3, 8, 8, [('landmarks', points), ('angles', angles),
                                      ('scores', constant([0, 0]))]),
    network('input_image', 3, 8, 8, [('landmarks', extra), ('scores', constant([1, 3])),
                                      ('angles', angles)]),
    network('input_image', 3, 8, 8, [('extra_landmarks', extra)]),
    network('input_image', 3, 8, 8, [('landmarks', points), ('extra_landmarks', extra)]),
    network('input_image', 3, 8, 8, [('landmark_1/output', constant([0.5] * 100))]),
    network('input_image', 3, 8, 8, [('landmark_1/output', extra)]),
])
)");
    }

    static const std::vector<uint8_t>& model(LandmarkNetwork n) { return s_networks.at(size_t(n)); }

    static std::vector<std::vector<uint8_t>> s_networks;
    std::vector<uint8_t> m_image = std::vector<uint8_t>(8 * 8 * 4, 90);
};

std::vector<std::vector<uint8_t>> EkFaceLandmarkNetTest::s_networks;

const XSFaceHandleConfig kConfig{1, 1, 2, 0};
const EkFaceLandmarkScheme kScheme106 = EkFaceLandmarkScheme::Points106;
const EkFaceLandmarkScheme k240 = EkFaceLandmarkScheme::Points240;

// Our point k comes from network point T[k].
int32_t networkPointOf(int32_t k)
{
    return k == 38 ? 42 : k == 64 ? 41 : k == 83 ? 63 : k;
}

} // namespace

TEST_F(EkFaceLandmarkNetTest, ModeFollowsSchemeVersionAndOutputCount)
{
    ASSERT_EQ(s_networks.size(), 7u);
    struct Case {
        LandmarkNetwork network;
        EkFaceModelVersion version;
        EkFaceLandmarkScheme scheme;
        int32_t mode;
        int32_t counts[4]; // landmarks, extra, angles, confidence
    };
    const Case cases[] = {
        {Points106, {1, 1, 2}, kScheme106, 0, {212, 0, 0, 0}},
        {Full106, {1, 2, 2}, kScheme106, 0, {212, 0, 3, 2}},
        {Full106, {1, 3, 0}, kScheme106, 0, {212, 0, 3, 2}}, // newest row
        {WithExtra, {1, 0, 0}, k240, 1, {212, 268, 0, 0}},
        {Mode2, {1, 0, 3}, k240, 2, {0, 268, 0, 0}},
        {Mode3, {1, 0, 3}, k240, 3, {268, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        int32_t status = -1;
        CEkFaceLandmarkNet net(model(c.network).data(), model(c.network).size(), kConfig,
                               c.version, c.scheme, &status);
        ASSERT_EQ(status, 0) << c.version.minor << c.version.patch;
        EXPECT_EQ(net.mode(), c.mode);
        EXPECT_EQ(net.landmarkCount(), c.counts[0]);
        EXPECT_EQ(net.extraLandmarkCount(), c.counts[1]);
        EXPECT_EQ(net.angleCount(), c.counts[2]);
        EXPECT_EQ(net.confidenceCount(), c.counts[3]);
    }
}

TEST_F(EkFaceLandmarkNetTest, NormalisationByVersion)
{
    struct Case {
        EkFaceModelVersion version;
        float mean;
        float scale;
    };
    for (const Case& c : {Case{{1, 2, 0}, 0.0f, 1 / 255.0f}, Case{{1, 2, 2}, 127.5f, 1 / 127.5f},
                          Case{{1, 3, 0}, 127.5f, 0.0078125f}}) {
        int32_t status = -1;
        CEkFaceLandmarkNet net(model(Full106).data(), model(Full106).size(), kConfig, c.version,
                               kScheme106, &status);
        ASSERT_EQ(status, 0);
        EXPECT_FLOAT_EQ(net.normalisation().colourMean[2], c.mean);
        EXPECT_FLOAT_EQ(net.normalisation().colourScale[1], c.scale);
        EXPECT_FLOAT_EQ(net.normalisation().greyMean, c.mean);
        EXPECT_FLOAT_EQ(net.normalisation().greyScale, c.scale);
    }
}

TEST_F(EkFaceLandmarkNetTest, PointsAreReorderedAndMappedIntoThePicture)
{
    int32_t status = -1;
    CEkFaceLandmarkNet net(model(Points106).data(), model(Points106).size(), kConfig, {1, 1, 2},
                           kScheme106, &status);
    ASSERT_EQ(status, 0);
    float points[212];
    ASSERT_EQ(net.predict(m_image.data(), 32, 10, 20, 2.0f, points, 10), 0);
    for (int32_t k : {0, 37, 38, 64, 83, 84, 105}) {
        const float n = float(networkPointOf(k));
        EXPECT_NEAR(points[2 * k], 8 * (n / 1000) * 2 + 10, 1e-4f) << k;
        EXPECT_NEAR(points[2 * k + 1], 8 * ((1000 + n) / 1000) * 2 + 20, 1e-4f) << k;
    }
    // No angles output: zeros, whatever the prediction.
    float a = 1, b = 1, c = 1;
    net.angles(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0.0f);
    EXPECT_EQ(net.predict(m_image.data(), 32, 0, 0, 1, points, 6), 5);
    EXPECT_EQ(net.predict(nullptr, 32, 0, 0, 1, points, 10), 1);
}

TEST_F(EkFaceLandmarkNetTest, ExtraPointsFollowUnreordered)
{
    int32_t status = -1;
    CEkFaceLandmarkNet net(model(WithExtra).data(), model(WithExtra).size(), kConfig, {1, 0, 0},
                           k240, &status);
    ASSERT_EQ(status, 0);
    float points[212], extra[268];
    ASSERT_EQ(net.predictWithExtra(m_image.data(), 32, 0, 0, 1.0f, points, extra, 10), 0);
    EXPECT_NEAR(points[2 * 38], 8 * 0.042f, 1e-5f);
    EXPECT_NEAR(extra[2 * 133], 8 * 2.133f, 1e-4f);
    EXPECT_NEAR(extra[2 * 133 + 1], 8 * 3.133f, 1e-4f);
}

TEST_F(EkFaceLandmarkNetTest, CentredPredictionsWithAnglesAndConfidence)
{
    int32_t status = -1;
    CEkFaceLandmarkNet net(model(Full106).data(), model(Full106).size(), kConfig, {1, 2, 2},
                           kScheme106, &status);
    ASSERT_EQ(status, 0);
    float points[212];
    float confidence = -1;
    ASSERT_EQ(net.predictCentred(m_image.data(), 32, 5, 6, 1.0f, points, 212, 10, &confidence), 0);
    EXPECT_FLOAT_EQ(confidence, 0.5f);
    // 212 values: reordered; (v + 1) / 2 * (8 - 1) + origin.
    EXPECT_NEAR(points[2 * 38], (0.042f + 1) * 0.5f * 7 + 5, 1e-5f);
    float a, b, c;
    net.angles(&a, &b, &c);
    EXPECT_NEAR(a, 17.19f, 0.01f);
    EXPECT_NEAR(b, 11.46f, 0.01f);
    EXPECT_NEAR(c, 5.73f, 0.01f);

    CEkFaceLandmarkNet full(model(Mode3).data(), model(Mode3).size(), kConfig, {1, 0, 3}, k240,
                            &status);
    ASSERT_EQ(status, 0);
    float all[268];
    ASSERT_EQ(full.predictCentred(m_image.data(), 32, 0, 0, 1.0f, all, 268, 11, &confidence), 0);
    // 268 values fill 134 points as they come.
    EXPECT_NEAR(all[2 * 38], (2.038f + 1) * 0.5f * 7, 1e-4f);
    EXPECT_NEAR(all[267], (3.133f + 1) * 0.5f * 7, 1e-4f);
    EXPECT_NEAR(confidence, std::exp(3.0f) / (std::exp(1.0f) + std::exp(3.0f)), 1e-6f);
}

TEST_F(EkFaceLandmarkNetTest, OutputsSmallerThanTheReadsOrLargerThanTheArrayAreRefused)
{
    int32_t status = -1;
    CEkFaceLandmarkNet shortNet(model(ShortPoints).data(), model(ShortPoints).size(), kConfig,
                                {1, 1, 2}, kScheme106, &status);
    EXPECT_EQ(status, 3);

    // 268 values where the caller gives room for 212: nothing is written.
    CEkFaceLandmarkNet wide(model(Points268).data(), model(Points268).size(), kConfig, {1, 1, 2},
                            kScheme106, &status);
    ASSERT_EQ(status, 0);
    std::vector<float> points(268, -5.0f);
    float confidence = -1;
    EXPECT_EQ(wide.predictCentred(m_image.data(), 32, 0, 0, 1.0f, points.data(), 212, 10,
                                  &confidence),
              1);
    EXPECT_EQ(points, std::vector<float>(268, -5.0f));
    EXPECT_EQ(wide.predictCentred(m_image.data(), 32, 0, 0, 1.0f, points.data(), 268, 10,
                                  &confidence),
              0);
    EXPECT_EQ(confidence, 0.0f);

    // Missing outputs of the version's row, and an unknown "240" version.
    CEkFaceLandmarkNet missing(model(Points106).data(), model(Points106).size(), kConfig, {1, 2, 2},
                               kScheme106, &status);
    EXPECT_EQ(status, 3);
    CEkFaceLandmarkNet unknown(model(Mode3).data(), model(Mode3).size(), kConfig, {1, 1, 0}, k240,
                               &status);
    EXPECT_EQ(status, 2);
    CEkFaceLandmarkNet none(nullptr, 0, kConfig, {1, 1, 2}, kScheme106, &status);
    EXPECT_EQ(status, 1);
    const std::vector<uint8_t> truncated(model(Points106).begin(),
                                         model(Points106).begin() + 100);
    CEkFaceLandmarkNet broken(truncated.data(), truncated.size(), kConfig, {1, 1, 2}, kScheme106,
                              &status);
    EXPECT_EQ(status, 9);
}
