// "panoramic mapping" on llvmpipe against the numpy reference of its sphere
// maths: a picture drawn by ImageMagick composited onto an equirectangular
// panorama under default, clipped, mirrored, rotated and polar cameras, in
// both formats and row orders; cameras that cannot be drawn pass the
// panorama through; a refused uniform mapping draws nothing stale.
#include "engine/effects/geometry/EkPanoramicMapping.h"
#include "engine/render/api/XraMappingRefusal.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestProcess.h"

#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace {

// Both axes come to the same angle per texel: 360 / 256 and 180 / 128 are each 1.40625 degrees.
constexpr int32_t kPanoramicMappingWidth = 256,
                  kPanoramicMappingHeight = 128; // the panorama, 1.4 degrees a texel
constexpr int32_t kPictureWidth = 48, kPictureHeight = 40;

// RGBA bytes ImageMagick writes for `drawing` as premultiplied floats.
EkRgbaImage magickPicture(const std::string& drawing, int32_t width, int32_t height)
{
    // The rgba:- output is raw, four bytes a pixel with no header. A command that fails leaves too
    // few bytes, and the picture comes back short; SetUp() compares the sizes to catch that.
    const std::string bytes =
        EkReadCommandOutput("convert -size " + std::to_string(width) + "x" +
                            std::to_string(height) + " " + drawing + " -depth 8 rgba:-");
    EkRgbaImage pixels;
    // The test adds to i instead of subtracting from the size, so an empty string does not wrap
    // around, and a cut-off last pixel is dropped.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const float alpha = uint8_t(bytes[i + 3]) / 255.0f;
        // Colours are rounded to whole byte codes after the multiplication, as an 8-bit
        // premultiplied picture would hold them: 200 at alpha 128 gives 100.39, stored as 100 /
        // 255.
        for (size_t c = 0; c < 3; ++c)
            pixels.push_back(std::round(uint8_t(bytes[i + c]) * alpha) / 255.0f);
        pixels.push_back(alpha);
    }
    return pixels;
}

// Smooth colours over the whole sphere, opaque.
EkRgbaImage panoramaPicture()
{
    // The first gradient runs down at the full size. The second is made 128 x 256 and turned by 90
    // degrees, so it runs across at 256 x 128. Their half-and-half blend changes in both
    // directions, so a shift along either axis changes the colours.
    return magickPicture(
        "gradient:'#103070'-'#e0b040' '(' -size 128x256 gradient:'#ff0000'-'#00ff00' "
        "-rotate 90 ')' -compose blend -define "
        "compose:args=50 -composite",
        kPanoramicMappingWidth, kPanoramicMappingHeight);
}

// A blurred card on a transparent border, with a spot left of centre and a
// bar along the top, so that mirrors and rotations show.
EkRgbaImage cardPicture()
{
    // Rectangle corners are inclusive: 4..43 of 48 columns and 4..35 of 40 rows leave four clear
    // pixels on each side. The blur comes last so that it softens the shapes and the card's outer
    // edge together.
    return magickPicture("xc:none -fill '#20a0e0' -draw 'rectangle 4,4 43,35' -fill '#f0e020' "
                         "-draw 'circle 14,20 14,26' -fill '#e02040' -draw 'rectangle 4,4 43,9' "
                         "-blur 0x1",
                         kPictureWidth, kPictureHeight);
}

using SParams = std::map<int32_t, double>;

// One camera with its frame layout. mappingCases() fills the members by position, so a new member
// belongs at the end: put between the others, it would shift the formats, row orders and gain of
// the last cases.
struct SMappingCase {
    const char* name;
    // Only the parameters that differ from the defaults, by id; reference() fills in the others
    // from its own table.
    SParams params;
    int32_t panoramaFormat = kEkByteFrame;
    int32_t pictureFormat = kEkByteFrame;
    int32_t outputFormat = kEkByteFrame;
    bool panoramaBottomUp = false;
    bool pictureBottomUp = false;
    float gain = 1.0f;
};

std::vector<SMappingCase> mappingCases()
{
    const SParams wide = {{700, 40.0}, {800, 60.0}};
    // Lays a case's values over the wide view; an id given twice takes the case's value.
    // with({{900, -1.0}}) yields 700 = 40, 800 = 60 and 900 = -1.
    auto with = [&wide](SParams more) {
        SParams all = wide;
        for (const auto& [id, value] : more)
            all[id] = value;
        return all;
    };
    // The cases that name no formats use byte frames, top-down, at gain 1. HalfFloatAllThrough
    // sets a gain of 2 although both its sources are half float, so it checks that the gain is
    // left out there.
    std::vector<SMappingCase> cases = {
        {"Defaults", {}},
        {"WideView", wide},
        {"ClippedToTheRectangle", with({{100, 0.45}, {200, 0.43}, {300, 0.6}, {400, 0.66}})},
        {"MirroredHorizontally", with({{900, -1.0}})},
        {"MirroredVertically", with({{1000, -1.0}})},
        {"ScaledAndTurned", with({{900, 1.5}, {1000, 0.75}, {1100, 30.0}, {600, 120.0}})},
        {"TinyRollIsNone", with({{1100, 0.0009}})},
        {"NearThePoleNarrows", with({{500, 25.0}, {600, -60.0}})},
        {"BothBottomUp", with({{500, 120.0}, {1100, -75.0}}), kEkByteFrame, kEkByteFrame,
         kEkByteFrame, true, true},
        {"HalfFloatAllThrough", with({{500, 70.0}}), kEkHalfFrame, kEkHalfFrame, kEkHalfFrame, true,
         false, 2.0f},
        {"ByteSourcesIntoHalfFloatTakeTheGain", with({{600, -170.0}}), kEkByteFrame, kEkHalfFrame,
         kEkHalfFrame, false, true, 2.5f},
    };
    return cases;
}

class EkPanoramicMappingTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        // The rig is set up before effect() is asked for anything.
        EkWarpEffectTest::SetUp();
        m_panorama = panoramaPicture();
        m_card = cardPicture();
        // 131072 floats for the panorama and 7680 for the card. A fatal failure in SetUp() keeps
        // the test body from running on a short picture or a null effect.
        ASSERT_EQ(m_panorama.size(), size_t(kPanoramicMappingWidth) * kPanoramicMappingHeight * 4);
        ASSERT_EQ(m_card.size(), size_t(kPictureWidth) * kPictureHeight * 4);
        m_mapping = effect("panoramic mapping");
        ASSERT_TRUE(m_mapping);
    }

    // Writes just the ids in params and the gain; other parameters stay as settings() hands them
    // out. Values go in unchecked, so a test can pass NaN or a zero scale.
    IEkEffectSettings* mappingSettings(const SParams& params, float gain = 1.0f)
    {
        IEkEffectSettings* values = settings(m_mapping);
        for (const auto& [id, value] : params)
            values->SetFloatVal(id, value);
        values->SetSdrToHdrGain(gain);
        return values;
    }

    // The order of inputs is the effect's: the panorama first, the card second.
    struct SFrames {
        IEkVideoFrame* inputs[2] = {};
        EkRgbaImage panorama, card; // as the textures hold them
    };
    SFrames frames(const SMappingCase& c)
    {
        SFrames made;
        made.inputs[0] =
            gpuFrame(c.panoramaFormat, {kPanoramicMappingWidth, kPanoramicMappingHeight, 0, 0},
                     m_panorama, c.panoramaBottomUp);
        made.inputs[1] = gpuFrame(c.pictureFormat, {kPictureWidth, kPictureHeight, 0, 0}, m_card,
                                  c.pictureBottomUp);
        // Read back from the frames and not copied from the sources, so that rounding to the
        // frame's format is already in what the reference and the exact comparisons start from.
        made.panorama = picture(made.inputs[0]);
        made.card = picture(made.inputs[1]);
        return made;
    }

    EkResult draw(const SFrames& in, IEkVideoFrame* output, IEkEffectSettings* with)
    {
        // Inside a const SFrames the array's pointers are const themselves; the copy gives
        // Render() an array of the type it takes.
        IEkVideoFrame* inputs[2] = {in.inputs[0], in.inputs[1]};
        return m_mapping->Render(inputs, 2, output, with, nullptr, 0);
    }

    static EkRgbaImage reference(const SMappingCase& c, const SFrames& in)
    {
        const bool halfOut = c.outputFormat == kEkHalfFrame;
        std::ostringstream json;
        // A gain is expected just for a byte source going into a half-float output. With a byte
        // panorama, a half-float card, a half-float output and gain 2.5, the panorama gets 2.5 and
        // the card 1.
        json << "{\"picture\": [" << kPictureWidth << ", " << kPictureHeight << "]"
             << ", \"pictureBottomUp\": " << EkJsonBool(c.pictureBottomUp) << ", \"panoramaGain\": "
             << (halfOut && c.panoramaFormat == kEkByteFrame ? c.gain : 1.0f)
             << ", \"pictureGain\": "
             << (halfOut && c.pictureFormat == kEkByteFrame ? c.gain : 1.0f);
        // The defaults are spelled out here, apart from the effect's own. The Defaults case sets
        // no parameter, so it fails if the two lists drift apart; a changed default has to be
        // changed here too.
        SParams all = {{100, 0},  {200, 0},  {300, 1}, {400, 1},  {500, 90}, {600, 180},
                       {700, 30}, {800, 30}, {900, 1}, {1000, 1}, {1100, 0}};
        for (const auto& [id, value] : c.params)
            all[id] = value;
        // Ids become quoted keys, such as "700": 40. The stream prints six significant digits and
        // would write NaN as a word that is not JSON, so values in mappingCases() have to be
        // finite and short.
        for (const auto& [id, value] : all)
            json << ", \"" << id << "\": " << value;
        json << "}";
        // Both pictures travel as one run of pixels: 32768 of the panorama, then 1920 of the card.
        // The width and height passed on are the panorama's, and the card's size goes in the JSON.
        EkRgbaImage both = in.panorama;
        both.insert(both.end(), in.card.begin(), in.card.end());
        return EkNumpyPictureReference(
            std::string(EkBuildPath("EK_WARP_EFFECT_SCRIPTS")) + "/EkPanoramicMappingReference.py",
            "map", both, kPanoramicMappingWidth, kPanoramicMappingHeight, json.str(),
            size_t(kPanoramicMappingWidth) * kPanoramicMappingHeight);
    }

    // The source pictures before any upload; tests compare with the copies in SFrames, which carry
    // the format's rounding.
    EkRgbaImage m_panorama, m_card;
    IEkVideoEffect* m_mapping = nullptr;
};

// Derives from the plain fixture, so the parameterised cases and the TEST_F tests below share one
// setup and the same helpers.
class EkPanoramicMappingCaseTest : public EkPanoramicMappingTest,
                                   public ::testing::WithParamInterface<SMappingCase> {};

TEST_P(EkPanoramicMappingCaseTest, MatchesNumpy)
{
    const SMappingCase& c = GetParam();
    const SFrames in = frames(c);
    IEkVideoFrame* output =
        gpuFrame(c.outputFormat, {kPanoramicMappingWidth, kPanoramicMappingHeight, 0, 0});
    ASSERT_EQ(draw(in, output, mappingSettings(c.params, c.gain)), EkOk);
    const EkRgbaImage result = picture(output);
    EkExpectCodesWithin(result, reference(c, in), 2.0f, 1.0f, c.outputFormat == kEkByteFrame,
                        c.name);
    // None of these cameras may be reported as a pass-through, or the effect could be skipped
    // while it still has a card to draw. The index is handed in because the call takes one; its
    // value is not checked.
    uint32_t index = 7;
    EXPECT_FALSE(m_mapping->IsIdentity(const_cast<IEkVideoFrame**>(in.inputs), 2,
                                       mappingSettings(c.params), nullptr, 0, &index));
}

INSTANTIATE_TEST_SUITE_P(Cameras, EkPanoramicMappingCaseTest, ::testing::ValuesIn(mappingCases()),
                         [](const ::testing::TestParamInfo<SMappingCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest takes
                             // letters and digits only and wants no duplicates; hence case names
                             // without spaces.
                             return std::string(info.param.name);
                         });

// The reference could share a misreading with the effect; these hold without it.
TEST_F(EkPanoramicMappingTest, DefaultCameraCentresThePictureAndMirrorsAndRollsAsAsked)
{
    // An empty case: byte frames, top-down, gain 1. Its name is null, which frames() does not
    // read.
    const SFrames in = frames({});
    auto render = [&](const SParams& params) {
        IEkVideoFrame* output =
            gpuFrame(kEkByteFrame, {kPanoramicMappingWidth, kPanoramicMappingHeight, 0, 0});
        EXPECT_EQ(draw(in, output, mappingSettings(params)), EkOk);
        return picture(output);
    };
    const EkRgbaImage plain = render({});
    // The picture's centre lies between the panorama's four middle texels;
    // 30 degrees of 360 cover about 21 of its 256 columns, the card's
    // transparent border some of them.
    const float* middle = EkPixelAt(plain, kPanoramicMappingWidth, kPanoramicMappingWidth / 2,
                                    kPanoramicMappingHeight / 2);
    // The sampled texel's centre is half a texel, 0.7 degrees, off the picture's centre: about one
    // card pixel at 30 degrees over 48 columns. The card is one flat colour there, as the spot
    // ends at column 20, so 0.1 is ample.
    const float* cardMiddle =
        EkPixelAt(in.card, kPictureWidth, kPictureWidth / 2, kPictureHeight / 2);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(middle[c], cardMiddle[c], 0.1f) << "channel " << c;
    // Counts the columns of the middle row where some colour channel moved by more than 0.1; the
    // break counts a column once. The card's coloured part is 40 of 48 columns, and 21.3 * 40 / 48
    // is 17.8, hence 18 give or take 3.
    int covered = 0;
    for (int32_t x = 0; x < kPanoramicMappingWidth; ++x)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(
                    EkPixelAt(plain, kPanoramicMappingWidth, x, kPanoramicMappingHeight / 2)[c] -
                    EkPixelAt(in.panorama, kPanoramicMappingWidth, x,
                              kPanoramicMappingHeight / 2)[c]) > 0.1f) {
                ++covered;
                break;
            }
    EXPECT_NEAR(covered, 18, 3);
    EXPECT_EQ(render({{1100, 0.001}}), plain) << "a thousandth of a degree is no roll";
    EXPECT_EQ(render({{1100, -720.0}}), plain) << "whole turns";
    EXPECT_NE(render({{900, -1.0}}), plain);
    // Compared exactly: turning both axes round has to land on the very same samples as a roll of
    // 180 degrees.
    EXPECT_EQ(render({{900, -1.0}, {1000, -1.0}}), render({{1100, 180.0}}))
        << "both mirrors are half a turn";
}

// Scales of 0, empty angle ranges and values that are not numbers would put
// infinities into the picture's coordinates: the panorama passes through,
// and no pixel of any camera is ever NaN.
TEST_F(EkPanoramicMappingTest, CamerasThatCannotBeDrawnPassThePanoramaThrough)
{
    const SFrames in = frames({});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One bad value at a time with the rest at their defaults, so a failure points at the
    // parameter whose id is printed.
    const SParams undrawable[] = {{{900, 0.0}}, {{1000, 0.0}}, {{700, 0.0}}, {{800, 0.0}},
                                  {{500, nan}}, {{1100, nan}}, {{900, nan}}};
    for (const SParams& params : undrawable) {
        IEkVideoFrame* output =
            gpuFrame(kEkByteFrame, {kPanoramicMappingWidth, kPanoramicMappingHeight, 0, 0});
        ASSERT_EQ(draw(in, output, mappingSettings(params)), EkOk);
        // Exact equality with the panorama as its frame holds it: passing through may not resample
        // or round again.
        EXPECT_EQ(picture(output), in.panorama) << params.begin()->first;
    }
    // Extreme but finite cameras: angles of millions of degrees, a view almost 180 degrees wide,
    // and scales of a thousandth with one of them mirrored.
    const SParams huge[] = {{{1100, 3599999.5}, {800, 3600000.0}},
                            {{500, 180.0}, {700, 179.0}, {900, 1e-3}, {1000, -1e-3}}};
    for (const SParams& params : huge) {
        // The output is half float because a byte frame cannot hold NaN or infinity and would hide
        // them.
        IEkVideoFrame* output =
            gpuFrame(kEkHalfFrame, {kPanoramicMappingWidth, kPanoramicMappingHeight, 0, 0});
        ASSERT_EQ(draw(in, output, mappingSettings(params)), EkOk);
        for (float value : picture(output))
            ASSERT_TRUE(std::isfinite(value)) << params.begin()->first;
    }
}

// A refused mapping would draw the previous frame's camera: nothing is drawn.
TEST_F(EkPanoramicMappingTest, RefusedUniformMappingDrawsNothingAndFails)
{
    const SFrames in = frames({});
    IEkVideoFrame* output =
        gpuFrame(kEkByteFrame, {kPanoramicMappingWidth, kPanoramicMappingHeight, 0, 0});
    // A first good draw with 600 at 90 puts a known picture in the output and leaves uniforms
    // behind. The refused draw asks for the default of 180, so drawing with either camera's values
    // is not what the effect may do.
    ASSERT_EQ(draw(in, output, mappingSettings({{600, 90.0}})), EkOk);
    const EkRgbaImage first = picture(output);

    XraSetMappingRefusedForTesting(true);
    // Opened after the good draw, so the message found below comes from the refused one.
    EkLogCapture log;
    const EkResult refused = draw(in, output, mappingSettings({}));
    // Lifted before anything is checked or read back, so that picture() and later tests run with
    // mappings allowed.
    XraSetMappingRefusedForTesting(false);
    EXPECT_EQ(refused, EkErrUnexpected);
    EXPECT_TRUE(log.contains("Panoramic mapping cannot write its uniforms!")) << log.text();
    EXPECT_EQ(picture(output), first) << "the output was drawn";
}

} // namespace
