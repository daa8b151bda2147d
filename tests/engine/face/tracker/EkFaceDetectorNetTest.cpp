/*
 * Builds eight tiny networks once for the suite and drives the face detector net with them,
 * checking construction through a status code and detect() through its return code, boxes and
 * scores. The scores compared here are constants or means of the input pixels, so the expected
 * numbers can be worked out by hand. A test picks a network by enum value, pairs it with priors, a
 * mode and a version, and calls detect() only once the constructor has reported 0.
 */
#include "engine/face/tracker/EkFaceDetectorNet.h"

#include "tests/engine/face/tracker/EkFaceTestNetworks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The values are indices into s_networks, so their order must match the emit_networks list in
// SetUpTestSuite. Failing, for example, is 7 and picks the eighth entry, the one made with
// failing().
enum DetectorNetwork {
    Old106,
    MeanColour,
    MeanGrey,
    NoScores,
    IntegerScores,
    WrongInput,
    ShortScores,
    Failing
};

class EkFaceDetectorNetTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the networks are not
    // rebuilt for each test.
    static void SetUpTestSuite()
    {
        // A prior takes four box values and two scores: eight zeros go with four scores, and four
        // zeros with the two means. The entries meant to be refused depart from that pattern in
        // one respect, such as the input name 'image' or two scores where eight box values need
        // four.
        s_networks = EkBuildFaceTestNetworks(R"(
zeros = constant([0] * 8)
emit_networks([
    network('face/Placeholder', 3, 16, 16, [('face/multibox_head/bbox_pred', zeros),
            ('face/multibox_head/cls_pred', constant([0.1, 0.9, 0.8, 0.2]))]),
    network('input_image', 3, 16, 16, [('boxes', constant([0] * 4)), ('scores', mean([0, 1]))]),
    network('input_image', 1, 16, 16, [('boxes', constant([0] * 4)), ('scores', mean([0, 1]))]),
    network('input_image', 3, 16, 16, [('boxes', zeros)]),
    network('input_image', 3, 16, 16, [('boxes', zeros), ('scores', integer())]),
    network('image', 3, 16, 16, [('boxes', zeros), ('scores', constant([0, 1, 0, 1]))]),
    network('input_image', 3, 16, 16, [('boxes', zeros), ('scores', constant([0, 1]))]),
    failing('input_image', 3, 16, 16, ['boxes', 'scores']),
])
)");
    }

    // at() throws if the script gave fewer networks than the enum expects, instead of reading past
    // the end.
    static const std::vector<uint8_t>& model(DetectorNetwork n) { return s_networks.at(size_t(n)); }

    // Two priors, the whole input each.
    const std::vector<float> m_priors = {0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f};
    // Static, so the bytes outlive the nets that the tests construct from them. The tests share
    // them and must only read them.
    static std::vector<std::vector<uint8_t>> s_networks;
};

std::vector<std::vector<uint8_t>> EkFaceDetectorNetTest::s_networks;

const EkFaceModelVersion k103{1, 0, 3}, k110{1, 1, 0}, k130{1, 3, 0};
// The two configurations differ only in the last field. With version 1.1.0 that field decides
// whether the input size is overridden.
const XSFaceHandleConfig kImageMode{1, 1, 2, 1};
const XSFaceHandleConfig kVideoMode{1, 1, 2, 0};

} // namespace

TEST_F(EkFaceDetectorNetTest, ConstructionStatuses)
{
    // A shorter list would make the lookups below throw, so the count is checked first.
    ASSERT_EQ(s_networks.size(), 8u);
    const std::vector<uint8_t>& good = model(MeanColour);
    const std::vector<uint8_t> garbage(64, 0x5A);
    struct Case {
        const char* what;
        const void* bytes;
        uint64_t length;
        const float* priors;
        int32_t priorFloats;
        int32_t status;
    };
    // One prior has four box values, so 3 prior floats are too few for the good model and 4 are
    // just enough. The short-scores model has 8 box values, hence two priors that need 4 scores,
    // but it gives 2.
    const Case cases[] = {
        {"no model", nullptr, 0, m_priors.data(), 8, 1},
        {"no priors", good.data(), good.size(), nullptr, 0, 1},
        {"not a model", garbage.data(), garbage.size(), m_priors.data(), 8, 8},
        {"truncated", good.data(), good.size() / 2, m_priors.data(), 8, 8},
        {"input name", model(WrongInput).data(), model(WrongInput).size(), m_priors.data(), 8, 2},
        {"no scores", model(NoScores).data(), model(NoScores).size(), m_priors.data(), 8, 3},
        {"int scores", model(IntegerScores).data(), model(IntegerScores).size(), m_priors.data(), 8,
         4},
        // Fewer prior floats than box values, or fewer scores than two per prior.
        {"short priors", good.data(), good.size(), m_priors.data(), 3, 1},
        {"short scores", model(ShortScores).data(), model(ShortScores).size(), m_priors.data(), 8,
         1},
        {"usable", good.data(), good.size(), m_priors.data(), 4, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a constructor that left the status unwritten would
        // fail the comparison.
        int32_t status = -1;
        CEkFaceDetectorNet net(c.bytes, c.length, c.priors, c.priorFloats, kImageMode, k130,
                               EkFaceLandmarkScheme::Points106, &status);
        EXPECT_EQ(status, c.status) << c.what;
    }
}

TEST_F(EkFaceDetectorNetTest, TensorNamesAndInputSizeFollowTheVersionRow)
{
    int32_t status = -1;
    CEkFaceDetectorNet old(model(Old106).data(), model(Old106).size(), m_priors.data(), 8,
                           kVideoMode, k103, EkFaceLandmarkScheme::Points106, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(old.inputName(), "face/Placeholder");
    EXPECT_EQ(old.boxOutputName(), "face/multibox_head/bbox_pred");
    EXPECT_EQ(old.scoreOutputName(), "face/multibox_head/cls_pred");
    // -1 stands for no override: the input then keeps the 16 pixels declared by the network.
    EXPECT_EQ(old.overrideWidth(), -1);
    EXPECT_EQ(old.inputWidth(), 16);
    EXPECT_EQ(old.inputChannels(), 3);
    // Two priors: 2 * 4 box values and 2 * 2 scores.
    EXPECT_EQ(old.boxValueCount(), 8);
    EXPECT_EQ(old.scoreValueCount(), 4);

    CEkFaceDetectorNet video(model(MeanColour).data(), model(MeanColour).size(), m_priors.data(),
                             4, kVideoMode, k110, EkFaceLandmarkScheme::Points106, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(video.inputName(), "input_image");
    // The network still declares 16 x 16. The 256 comes from version 1.1.0 in video mode and
    // replaces the declared size.
    EXPECT_EQ(video.overrideWidth(), 256);
    EXPECT_EQ(video.inputWidth(), 256);
    EXPECT_EQ(video.inputHeight(), 256);

    // Same network and version as above, with only the mode changed, so the mode alone removes the
    // override.
    CEkFaceDetectorNet still(model(MeanColour).data(), model(MeanColour).size(), m_priors.data(),
                             4, kImageMode, k110, EkFaceLandmarkScheme::Points106, &status);
    EXPECT_EQ(still.overrideWidth(), -1);
    EXPECT_EQ(still.inputWidth(), 16);

    // From the same model, both landmark schemes must give the same names and size, and video mode
    // no longer overrides the size in version 1.3.0.
    for (EkFaceLandmarkScheme scheme :
         {EkFaceLandmarkScheme::Points106, EkFaceLandmarkScheme::Points240}) {
        CEkFaceDetectorNet later(model(MeanColour).data(), model(MeanColour).size(),
                                 m_priors.data(), 4, kVideoMode, k130, scheme, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(later.inputName(), "input_image");
        EXPECT_EQ(later.boxOutputName(), "boxes");
        EXPECT_EQ(later.scoreOutputName(), "scores");
        EXPECT_EQ(later.overrideWidth(), -1);
        EXPECT_EQ(later.inputWidth(), 16);
    }
}

TEST_F(EkFaceDetectorNetTest, MeanProbeShowsTheColourAndGreyMeans)
{
    // Every byte 128: the face score is (128 - mean) / 128.
    std::vector<uint8_t> image(16 * 16 * 4, 128);
    struct Case {
        DetectorNetwork network;
        int32_t format;
        float mean;
    };
    // The colour network is paired with formats 9 to 11 and the one-channel network with 0, 4 and
    // 5. The means differ by half a grey level, so a mix-up shows.
    for (const Case& c : {Case{MeanColour, 10, 127.0f}, Case{MeanColour, 9, 127.0f},
                          Case{MeanColour, 11, 127.0f}, Case{MeanGrey, 0, 127.5f},
                          Case{MeanGrey, 4, 127.5f}, Case{MeanGrey, 5, 127.5f}}) {
        int32_t status = -1;
        CEkFaceDetectorNet net(model(c.network).data(), model(c.network).size(), m_priors.data(),
                               4, kImageMode, k130, EkFaceLandmarkScheme::Points106, &status);
        ASSERT_EQ(status, 0);
        std::vector<SEkFaceIntBox> boxes;
        std::vector<float> scores;
        // Formats from 9 up use four bytes a pixel, 16 * 4 = 64 a row; the others have 16 bytes a
        // row. The buffer is sized for the larger case.
        const int32_t lineSize = c.format >= 9 ? 64 : 16;
        // The face score is close to zero here, so the threshold of -1 keeps the box from being
        // dropped.
        ASSERT_EQ(net.detect(image.data(), lineSize, 16, 16, &boxes, &scores, -1.0f, c.format), 0);
        ASSERT_EQ(scores.size(), 1u) << c.format;
        // Solves the score for the mean: a mean of 127 gives (128 - 127) / 128 = 0.0078125, and
        // 128 - 0.0078125 * 128 is 127 again.
        EXPECT_NEAR(128.0f - scores[0] * 128.0f, c.mean, 1e-3f) << c.format;
        // The prior covers the whole input, 0 to 16: moved in by one to end at 15.
        EXPECT_EQ(boxes[0].left, -1);
        EXPECT_EQ(boxes[0].right, 15);
    }
}

TEST_F(EkFaceDetectorNetTest, DetectionStatusesLeaveTheOutputsAlone)
{
    int32_t status = -1;
    CEkFaceDetectorNet net(model(Old106).data(), model(Old106).size(), m_priors.data(), 8,
                           kImageMode, k103, EkFaceLandmarkScheme::Points106, &status);
    ASSERT_EQ(status, 0);
    std::vector<uint8_t> image(16 * 16 * 4, 50);
    // Recognisable old contents, so a failed call that cleared or overwrote the outputs would be
    // noticed.
    const std::vector<SEkFaceIntBox> before = {{1, 2, 3, 4}};
    std::vector<SEkFaceIntBox> boxes = before;
    std::vector<float> scores = {0.25f};
    EXPECT_EQ(net.detect(nullptr, 64, 16, 16, &boxes, &scores, 0.5f, 10), 1);
    // Formats 6 and 1 are refused with 5, a different code from the 1 given for a null image.
    EXPECT_EQ(net.detect(image.data(), 16, 16, 16, &boxes, &scores, 0.5f, 6), 5);
    EXPECT_EQ(net.detect(image.data(), 32, 16, 16, &boxes, &scores, 0.5f, 1), 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].left, 1);
    EXPECT_EQ(scores, std::vector<float>({0.25f}));

    // A session that cannot be prepared fails its runs.
    CEkFaceDetectorNet failing(model(Failing).data(), model(Failing).size(), m_priors.data(), 8,
                               kImageMode, k130, EkFaceLandmarkScheme::Points106, &status);
    ASSERT_EQ(status, 0);
    // Construction succeeded with this network, so the failure surfaces only here, as 12, and the
    // earlier box must still be in place.
    EXPECT_EQ(failing.detect(image.data(), 64, 16, 16, &boxes, &scores, 0.5f, 10), 12);
    EXPECT_EQ(boxes.size(), 1u);

    // The first prior scores 0.9, the second 0.2: one face over the input.
    ASSERT_EQ(net.detect(image.data(), 64, 32, 16, &boxes, &scores, 0.5f, 10), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The box follows the 32 x 16 size passed to detect(), not the 16-pixel network input: the
    // right edge is 32, moved in by one to 31. The old box was replaced, not added to.
    EXPECT_EQ(boxes[0].right, 31);
    EXPECT_FLOAT_EQ(scores[0], 0.9f);
}

TEST_F(EkFaceDetectorNetTest, GreyModelRefusesColourThatWouldOverrunItsInput)
{
    int32_t status = -1;
    CEkFaceDetectorNet net(model(MeanGrey).data(), model(MeanGrey).size(), m_priors.data(), 4,
                           kImageMode, k130, EkFaceLandmarkScheme::Points106, &status);
    ASSERT_EQ(status, 0);
    std::vector<uint8_t> image(16 * 16 * 4, 128);
    std::vector<SEkFaceIntBox> boxes;
    std::vector<float> scores;
    // The network input holds 16 * 16 = 256 values, while three colour channels would need 768.
    // The format is known only at detect(), so construction still reports 0 and the refusal comes
    // here.
    EXPECT_EQ(net.detect(image.data(), 64, 16, 16, &boxes, &scores, -1.0f, 10), 5);
}
