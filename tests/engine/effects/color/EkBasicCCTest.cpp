// "basic cc": master and tone modes against numpy on ramps and test
// pictures, the balance and tone-weight edge cases, and tone mode without the
// tone-weight builder.
#include "engine/effects/color/EkBasicCC.h"
#include "engine/effects/color/EkToneWeightTextureHook.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// The builder the 3D storyboard library installs at start-up, written out
// here from its formula so that this library's tests need not link it.
CXraTexture* testToneWeights(int32_t count, float shadowWidth, float highlightWidth)
{
    // Builds a count x 1 RGBA8 strip whose red, green and blue hold the shadow, midtone and
    // highlight weights at each position from 0 to 1. It draws on the current context, so one has
    // to be current by the time the effect calls the hook.
    CXraContext* context = CXraContext::GetCurrentContext();
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < count; ++i) {
        // The first texel lands on 0 and the last on exactly 1, which the comparisons below rely
        // on. A count of 1 would divide by zero, so count must be at least 2.
        const float c = float(i) / float(count - 1);
        // The ends are pinned because a Gaussian never quite reaches 0: with a width of 0.25 it
        // would still leave exp(-8), about 0.0003, of shadow on white.
        const float s = c <= 0.0f   ? 1.0f
                        : c >= 1.0f ? 0.0f
                                    : std::exp(-c * c / (2.0f * shadowWidth * shadowWidth));
        // The same curve mirrored, measured back from white, so black gets no highlight weight at
        // all.
        const float h =
            c <= 0.0f   ? 0.0f
            : c >= 1.0f ? 1.0f
                        : std::exp(-(1 - c) * (1 - c) / (2.0f * highlightWidth * highlightWidth));
        // The midtones take what the other two leave, so the three weights sum to 1 before
        // rounding. Wide curves can overlap past 1: s = 0.7 and h = 0.6 would give -0.3, which the
        // clamp turns into 0. Adding 0.5 before the cast rounds to the nearest code, so a weight
        // of 0.5 is stored as 128.
        for (const float w : {s, std::max(0.0f, 1.0f - s - h), h, 1.0f})
            bytes.push_back(uint8_t(int32_t(w * 255.0f + 0.5f)));
    }
    CXraTexture* texture = context->CreateTexture(XraFormatRGBA8, SXraSize{count, 1}, 1, 0);
    context->UploadTexture(texture, bytes.data(), uint32_t(count) * 4, 0, 0, uint32_t(count), 1, 0,
                           0);
    return texture;
}

// Red across, green down, blue falling across; thirds of alpha 1, 0.5, 0.
EkRgbaImage rampPicture(int32_t width, int32_t height)
{
    // Colour is stored premultiplied, four floats a pixel, row by row. Both sides must be at least
    // 2, since the ramps divide by width - 1 and height - 1.
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Integer comparison keeps the thirds exact: at width 48 the alpha is 1 for columns 0
            // to 15, 128/255 for 16 to 31 and 0 from 32 on. The middle value is a whole 8-bit
            // code, so an RGBA8 frame can hold it without rounding.
            const float alpha = x * 3 < width ? 1.0f : x * 3 < 2 * width ? 128.0f / 255.0f : 0.0f;
            const float r = float(x) / float(width - 1), g = float(y) / float(height - 1);
            // Each premultiplied channel is rounded to a whole code too, so later differences come
            // from the effect and not from storing the source. Full red at alpha 128/255 becomes
            // code 128.
            for (const float c : {r, g, 1.0f - r})
                pixels.push_back(std::round(c * alpha * 255.0f) / 255.0f);
            pixels.push_back(alpha);
        }
    return pixels;
}

// One group's values as the numpy script reads them and as settings.
struct SGroupValues {
    // The group picks the parameter ids while the name becomes the JSON key, so the two have to
    // describe the same group or the effect and the reference would be given different work.
    CEkBasicCCDesc::Group group;
    const char* name;
    float saturation, contrast, hue, strength, gain;
    float gains[3];
    float offset;
    float offsets[3];

    // Yields one keyed member without outer braces, so that several groups can be joined into one
    // object by expectGroups.
    std::string json() const
    {
        std::ostringstream text;
        text << '"' << name << "\": {\"saturation\": " << saturation
             << ", \"contrast\": " << contrast << ", \"hue\": " << hue
             << ", \"strength\": " << strength << ", \"gain\": " << gain << ", \"gains\": ["
             << gains[0] << ", " << gains[1] << ", " << gains[2] << "], \"offset\": " << offset
             << ", \"offsets\": [" << offsets[0] << ", " << offsets[1] << ", " << offsets[2]
             << "]}";
        return text.str();
    }
    void set(IEkEffectSettings* values) const
    {
        // The position in this array is the role's number, so the order must follow
        // CEkBasicCCDesc::Role. A role added there without a value here would silently be set to
        // 0, because missing initialisers are zero.
        const float all[CEkBasicCCDesc::RoleCount] = {
            saturation, contrast, hue,    strength,   gain,       gains[0],
            gains[1],   gains[2], offset, offsets[0], offsets[1], offsets[2]};
        for (int32_t role = 0; role < CEkBasicCCDesc::RoleCount; ++role)
            values->SetFloatVal(CEkBasicCCDesc::paramId(group, CEkBasicCCDesc::Role(role)),
                                all[role]);
    }
};

class EkBasicCCTest : public EkCorrectionEffectTest {
protected:
    // Installs the weight builder before each test, after the base fixture is ready; tone mode
    // depends on it.
    void SetUp() override
    {
        EkCorrectionEffectTest::SetUp();
        EkSetToneWeightTextureHook(&testToneWeights);
    }
    // The hook is held outside the fixture object, so it is cleared here to keep it from reaching
    // tests that run afterwards.
    void TearDown() override
    {
        EkSetToneWeightTextureHook(nullptr);
        EkCorrectionEffectTest::TearDown();
    }

    // One list of groups feeds both sides: it is written as JSON for numpy and applied as settings
    // to the effect, so the two cannot drift apart. Groups missing from the list keep the effect's
    // default settings.
    void expectGroups(const std::vector<SGroupValues>& groups, bool toneMode, float largest,
                      float mostly, const std::string& what)
    {
        std::string json = "{";
        for (const SGroupValues& g : groups)
            json += g.json() + ", ";
        // Drops the ", " left behind the last group. This needs at least one group; with an empty
        // list the size would wrap below zero.
        json.resize(json.size() - 2);
        const auto set = [&](IEkEffectSettings* values) {
            for (const SGroupValues& g : groups)
                g.set(values);
            // Set in both modes, so that master mode does not lean on the default of the flag.
            values->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, toneMode);
        };
        const int32_t width = 64, height = 36;
        for (const auto& [name, source] :
             {std::pair{"ramp", rampPicture(width, height)},
              std::pair{"testsrc2", EkBandedAlphaPicture("testsrc2", width, height)}})
            expectMatchesNumpy("basic cc", toneMode ? "tonecc" : "basiccc", source, width, height,
                               json, set, largest, what + " " + name, mostly);
    }
};

// The three gains differ from each other, as do the three offsets, so exchanged channels would
// change the result. It also serves as the master group of the tone test.
const SGroupValues kMaster = {CEkBasicCCDesc::GroupMaster,
                              "master",
                              1.4f,
                              1.2f,
                              200.0f,
                              0.3f,
                              1.1f,
                              {1.0f, 0.9f, 1.2f},
                              0.05f,
                              {0.02f, -0.03f, 0.0f}};

TEST_F(EkBasicCCTest, MasterModeMatchesNumpy)
{
    expectGroups({kMaster}, false, 2.0f, 2.0f, "master");
    // Another hue, desaturation and a darkening offset.
    expectGroups({{CEkBasicCCDesc::GroupMaster,
                   "master",
                   0.3f,
                   0.7f,
                   300.0f,
                   1.5f,
                   0.8f,
                   {1.3f, 1.0f, 0.7f},
                   -0.1f,
                   {0.0f, 0.1f, 0.2f}}},
                 false, 2.0f, 2.0f, "master, hue 300");
}

TEST_F(EkBasicCCTest, ToneModeMatchesNumpy)
{
    // Each tonal group gets its own values, with hues 30, 120 and 240, so that swapping two groups
    // or their weights would show against the reference.
    expectGroups({kMaster,
                  {CEkBasicCCDesc::GroupShadows,
                   "shadows",
                   1.3f,
                   1.1f,
                   30.0f,
                   0.5f,
                   1.2f,
                   {1.0f, 1.1f, 0.9f},
                   0.05f,
                   {0.0f, 0.02f, 0.0f}},
                  {CEkBasicCCDesc::GroupMidtones,
                   "midtones",
                   0.8f,
                   0.9f,
                   120.0f,
                   0.2f,
                   0.9f,
                   {1.1f, 1.0f, 1.0f},
                   -0.02f,
                   {0.01f, 0.0f, 0.03f}},
                  {CEkBasicCCDesc::GroupHighlights,
                   "highlights",
                   1.1f,
                   1.3f,
                   240.0f,
                   0.4f,
                   1.0f,
                   {0.9f, 1.0f, 1.2f},
                   0.0f,
                   {-0.05f, 0.0f, 0.02f}}},
                 // A luma on the boundary of two of the 128 weight texels may
                 // read either; the gains here make that up to 16 codes.
                 true, 16.0f, 2.0f, "tones");
}

TEST_F(EkBasicCCTest, EdgeCasesOfBalanceTonesAndBrightness)
{
    IEkVideoEffect* cc = effect("basic cc");
    const EkRgbaImage ramp = rampPicture(48, 24);
    // Every case renders the same ramp with fresh values from its callback, so the settings and
    // the format are what differ between them.
    const auto render = [&](int32_t format, const SetValues& set) {
        return rendered(cc, ramp, 48, 24, format, true, set);
    };
    // Strength 0 cancels the hue, whatever the hue.
    for (const float hue : {0.0f, 123.0f, 359.0f}) {
        // Half floats keep small differences that 8-bit rounding would hide; the tolerance of 1e-6
        // is far below one code, 1/255.
        const EkRgbaImage result = render(EK_PIXFMT_TEXTURE_RGBA16F, [&](IEkEffectSettings* v) {
            v->SetFloatVal(CEkBasicCCDesc::ParamSaturation, 1.5);
            v->SetFloatVal(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupMaster,
                                                   CEkBasicCCDesc::RoleBalanceHue),
                           hue);
        });
        const EkRgbaImage hueless = render(EK_PIXFMT_TEXTURE_RGBA16F, [&](IEkEffectSettings* v) {
            v->SetFloatVal(CEkBasicCCDesc::ParamSaturation, 1.5);
        });
        EkExpectPictureNear(result, hueless, 1e-6f, false, "hue " + std::to_string(hue));
    }
    // Transparent pixels stay transparent black, in either mode.
    for (const bool tones : {false, true}) {
        // An offset of 0.5 would lift black to grey if it were added without regard to alpha,
        // which is what makes a transparent pixel the telling case.
        const EkRgbaImage result = render(EK_PIXFMT_TEXTURE_RGBA16F, [&](IEkEffectSettings* v) {
            v->SetFloatVal(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupMaster,
                                                   CEkBasicCCDesc::RoleOffsetMaster),
                           0.5);
            v->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, tones);
        });
        // Alpha is 0 from column 32, so starting at 40 stays eight columns clear of the
        // half-transparent third. The comparison is exact.
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 40; x < 48; ++x)
                for (int32_t c = 0; c < 4; ++c)
                    ASSERT_EQ(result[(size_t(y) * 48 + size_t(x)) * 4 + size_t(c)], 0.0f);
    }
    // Brightness 2 ("Color Property") doubles every channel.
    const EkRgbaImage doubled = render(EK_PIXFMT_TEXTURE_RGBA16F, [](IEkEffectSettings* v) {
        // The half-float output leaves room above 1: red of 1 must come out as 2, which an 8-bit
        // frame would clip.
        v->SetFloatVal(CEkBasicCCDesc::ParamGainMaster, 2.0);
    });
    EkRgbaImage expected = ramp;
    // Every fourth value is alpha and stays as it is. Doubling the premultiplied colour equals
    // doubling the straight colour, so no division is needed here.
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] *= i % 4 == 3 ? 1.0f : 2.0f;
    EkExpectPictureNear(doubled, expected, 2e-3f, false, "brightness 2");
    // Neutral tone mode renders and gives the picture back.
    const EkRgbaImage neutral = render(EK_PIXFMT_TEXTURE_RGBA8, [](IEkEffectSettings* v) {
        v->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, true);
    });
    // One code of slack covers the rounding of the weights, which are themselves stored in 8 bits.
    EkExpectCodesWithin(neutral, ramp, 1.0f, 1.0f, true, "neutral tones");
}

TEST_F(EkBasicCCTest, BlackAndWhiteTakePureShadowAndHighlightWeights)
{
    IEkVideoEffect* cc = effect("basic cc");
    // Black and white columns, opaque.
    EkRgbaImage picture;
    // Each pass appends one row of two pixels, (0, 0, 0, 1) and (1, 1, 1, 1), which gives the 2 x
    // 8 picture rendered below.
    for (int32_t i = 0; i < 8; ++i)
        for (const float v : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            picture.push_back(v);
    const EkRgbaImage result =
        rendered(cc, picture, 2, 8, EK_PIXFMT_TEXTURE_RGBA16F, false, [](IEkEffectSettings* v) {
            v->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, true);
            // Black takes the shadow offset alone, 0 + 0.25 = 0.25, and white takes the highlight
            // gain alone, 1 * 0.5 = 0.5. The midtone offset of 3 magnifies any leak: one code of
            // midtone weight would add 3/255, about 0.012, well over the tolerance of 0.002.
            v->SetFloatVal(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupShadows,
                                                   CEkBasicCCDesc::RoleOffsetMaster),
                           0.25);
            v->SetFloatVal(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupHighlights,
                                                   CEkBasicCCDesc::RoleGainMaster),
                           0.5);
            // The midtones weigh 0 at both ends.
            v->SetFloatVal(CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupMidtones,
                                                   CEkBasicCCDesc::RoleOffsetMaster),
                           3.0);
        });
    ASSERT_EQ(result.size(), picture.size());
    // The first row is enough: values 0 to 2 are the black pixel's colour and 4 to 6 the white
    // one's.
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(result[size_t(c)], 0.25f, 2e-3f) << "black, channel " << c;
        EXPECT_NEAR(result[4 + size_t(c)], 0.5f, 2e-3f) << "white, channel " << c;
    }
}

TEST_F(EkBasicCCTest, ToneModeWithoutTheBuilderCopiesAndFails)
{
    // Undoes what SetUp installed, before the effect is created, so it finds no builder at any
    // time.
    EkSetToneWeightTextureHook(nullptr);
    IEkVideoEffect* cc = effect("basic cc");
    const EkRgbaImage ramp = rampPicture(16, 8);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0}, ramp, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0});
    IEkEffectSettings* values = settings(cc);
    values->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, true);
    // A strong saturation makes a corrected picture differ from a copied one, so the comparison
    // below can tell them apart.
    values->SetFloatVal(CEkBasicCCDesc::ParamSaturation, 2.0);
    EkLogCapture log;
    // The call reports the failure and still fills the output, so both the code and the picture
    // are checked.
    EXPECT_EQ(cc->Render(&input, 1, out, values, nullptr, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Basic CC has no tone-weight texture!")) << log.text();
    EkExpectPictureNear(picture(out), ramp, 1e-3f, true, "copied");
    // The master mode still renders.
    values->SetBooleanVal(CEkBasicCCDesc::ParamIsProcessOtherTones, false);
    // The same effect, settings and frames are used again, showing that the failure did not leave
    // the effect unusable.
    EXPECT_EQ(cc->Render(&input, 1, out, values, nullptr, 0), EkOk);
}

TEST(EkBasicCCBalanceTest, OffsetsOfTheHue)
{
    // Pure red: Y = 0.2126; strength 1.
    const auto red = CEkBasicCC::balanceOffset(0.0f, 1.0f);
    // Each component is a colour channel minus Y, times its own factor: (0 - 0.2126) * 0.46993 is
    // about -0.0999, and (1 - 0.2126) * 0.78105 about 0.6150.
    EXPECT_NEAR(red[0], (0.0f - 0.2126f) * 0.46993f, 1e-6f);
    EXPECT_NEAR(red[1], (1.0f - 0.2126f) * 0.78105f, 1e-6f);
    // Two full turns must land on the same hue; the tolerance is wider than above to allow for
    // float error in the larger angle.
    const auto turned = CEkBasicCC::balanceOffset(720.0f, 1.0f);
    EXPECT_NEAR(turned[0], red[0], 1e-5f);
    EXPECT_NEAR(turned[1], red[1], 1e-5f);
    const auto none = CEkBasicCC::balanceOffset(77.0f, 0.0f);
    EXPECT_EQ(none[0], 0.0f);
    EXPECT_EQ(none[1], 0.0f);
}

} // namespace
