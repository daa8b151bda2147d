// "master keyer": the key colour's numbers, a green screen keyed in the
// three modes, spill removal, the shrink eroding a disc, the premultiply
// switch, pictures against numpy, the identity and small pictures.
#include "engine/effects/color/EkMasterKeyer.h"
#include "engine/core/geometry/EkColor.h"
#include "tests/engine/effects/color/EkEdgeKeyerReference.h"

namespace {

// The alpha of 1 matters: a key colour whose alpha is close to 0 turns the effect into an
// identity.
constexpr SEkColor kGreen{0.0f, 1.0f, 0.0f, 1.0f};

TEST(EkMasterKeyerNumbersTest, KeyChromaHsvAndShrinkKernel)
{
    // Pure green: Y 0.7152, U -0.33610, V -0.39602.
    const SEkKeyChroma k = CEkMasterKeyer::keyChroma(kGreen, 0.0f, 90.0f, 0.25f);
    // Pure green has no red or blue, so both colour differences are 0 - 0.7152. The chroma length
    // is then hypot(0.33610, 0.39602), about 0.5194, and the checks below build on that figure.
    const float u = 0.46993f * -0.7152f, v = 0.78105f * 0.70894307f * -0.7152f;
    EXPECT_NEAR(k.chromaLength, std::hypot(u, v), 1e-6f);
    EXPECT_NEAR(k.luma, 0.7152f, 1e-6f);
    // The rotation turns the key onto the first axis, the inverse turns it back.
    const float* r = k.rotation;
    // The matrix is stored by columns: r[0] and r[1] multiply u, r[2] and r[3] multiply v. Taking
    // it by rows would swap the off-diagonal terms and turn the key the other way.
    EXPECT_NEAR(r[0] * u + r[2] * v, k.chromaLength, 1e-6f);
    EXPECT_NEAR(r[1] * u + r[3] * v, 0.0f, 1e-6f);
    const float* i = k.inverseRotation;
    // The first column of the inverse is the key's unit direction, about (-0.647, -0.762); times
    // the chroma length it gives u and v again.
    EXPECT_NEAR(i[0] * k.chromaLength, u, 1e-6f);
    EXPECT_NEAR(i[1] * k.chromaLength, v, 1e-6f);
    EXPECT_NEAR(k.softBorderWidth, k.chromaLength, 1e-6f);
    // The angle goes in as degrees and comes out as radians of the full opening, not of its half:
    // 90 becomes 1.5708.
    EXPECT_NEAR(k.aperture, 3.14159265f / 2.0f, 1e-6f);
    // With the length 0.5194 and the intensity 0.25 this is 1 - 0.849 = 0.151.
    EXPECT_NEAR(k.spillRemovalFactor, 1.0f - std::pow(k.chromaLength, 0.25f), 1e-6f);
    EXPECT_NEAR(k.spillRemovalThreshold, -0.109f, 1e-6f);
    // The soft border, both signs of the softness.
    EXPECT_NEAR(CEkMasterKeyer::keyChroma(kGreen, 0.5f, 90.0f, 0.25f).softBorderWidth,
                0.5f * 0.436f * 1.41421f + k.chromaLength, 1e-6f);
    // A positive softness adds a width to the chroma length, 0.308 + 0.519 = 0.828 at 0.5, while a
    // negative one scales the length down, 0.5 x 0.519 = 0.260 at -0.5.
    EXPECT_NEAR(CEkMasterKeyer::keyChroma(kGreen, -0.5f, 90.0f, 0.25f).softBorderWidth,
                0.5f * k.chromaLength, 1e-6f);
    // At -1 that scaling would reach 0; the width stops at 0.01.
    EXPECT_NEAR(CEkMasterKeyer::keyChroma(kGreen, -1.0f, 90.0f, 0.25f).softBorderWidth, 0.01f,
                1e-7f);
    // A grey key has no chroma: 0.01 stands in.
    const SEkKeyChroma grey = CEkMasterKeyer::keyChroma({0.5f, 0.5f, 0.5f, 1.0f}, 0, 90, 0.25f);
    EXPECT_FLOAT_EQ(grey.chromaLength, 0.01f);
    // With u and v both 0, a direction taken by dividing by the true length would be 0 / 0, so the
    // matrix is checked for being finite.
    EXPECT_TRUE(std::isfinite(grey.rotation[0]));

    const SEkKeyHsv hsv = CEkMasterKeyer::keyHsv(kGreen);
    // The rounded 0.866 is part of the expected number: it gives 120.0007 degrees, and an exact
    // 120 would already miss the tolerance of 1e-4.
    EXPECT_NEAR(hsv.hue, std::atan2(0.866f, -0.5f) * 180.0f / 3.14159265f, 1e-4f);
    // V is taken here without the factor 0.70894307 that the key's chroma above has: hypot(0.3361,
    // 0.5586) / 0.75387 is about 0.865.
    EXPECT_NEAR(hsv.saturation, std::hypot(0.46993f * 0.7152f, 0.78105f * 0.7152f) / 0.75387f,
                1e-6f);
    EXPECT_FLOAT_EQ(hsv.value, 1.0f);

    const std::array<float, 3> kernel = CEkMasterKeyer::shrinkKernel(1.0f);
    // The weights run from the outermost tap to the centre and follow exp(-d x d / 2) for d = 2,
    // 1, 0: 0.135, 0.607 and 1. They are not normalised; the centre stays at 1.
    EXPECT_NEAR(kernel[0], std::exp(-2.0f), 1e-7f);
    EXPECT_NEAR(kernel[1], std::exp(-0.5f), 1e-7f);
    EXPECT_FLOAT_EQ(kernel[2], 1.0f);
}

class EkMasterKeyerTest : public EkEdgeKeyerTest {
protected:
    // Keys `key` (the screen's green unless given) in the mode.
    static SetValues keyed(uint32_t mode, const SetValues& more = {}, SEkColor key = kGreen)
    {
        // The closure is returned and runs later, so it holds copies of its arguments. The extra
        // settings come last and can therefore override the key or the mode; without any, `more`
        // is empty and must not be called.
        return [=](IEkEffectSettings* v) {
            v->SetColorVal(CEkMasterKeyerDesc::ParamKeyColor, key);
            v->SetMenuVal(CEkMasterKeyerDesc::ParamKeyerMode, mode);
            if (more)
                more(v);
        };
    }
};

// A green screen with an orange box on it, as ffmpeg draws them (its green
// is 254 codes, after ffmpeg's trip through YUV).
EkRgbaImage greenScreen()
{
    // The box covers x 20 to 43 and y 8 to 27; the tests below use these bounds to tell subject
    // from screen.
    const std::vector<EkRgbaImage> frames =
        EkFfmpegPictures("-f lavfi -i color=c=0x00ff00:size=64x36 -frames:v 1 -vf "
                         "drawbox=x=20:y=8:w=24:h=20:color=0xff8040:t=fill,format=rgba",
                         64, 36);
    // Anything but exactly one frame gives an empty picture, which callers can test for.
    return frames.size() == 1 ? frames[0] : EkRgbaImage();
}

// The screen's own colour, as a user picks it from the picture.
SEkColor screenKey(const EkRgbaImage& screen)
{
    // Reads the top-left pixel, which lies outside the box, so the picture must not be empty.
    return {screen[0], screen[1], screen[2], 1.0f};
}

TEST_F(EkMasterKeyerTest, GreenScreenKeyedInEveryMode)
{
    IEkVideoEffect* keyer = effect("master keyer");
    const EkRgbaImage screen = greenScreen();
    ASSERT_FALSE(screen.empty());
    // Mode 7 is outside the three modes 0 to 2 and is still expected to key the screen like the
    // others.
    for (uint32_t mode : {0u, 1u, 2u, 7u})
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool bottomUp : {true, false}) {
                // The key is picked from the picture because ffmpeg's green is not exactly kGreen;
                // the 2e-3 tolerance below is narrower than one 8-bit code (1 / 255 = 0.0039).
                const EkRgbaImage out = rendered(keyer, screen, 64, 36, format.format, bottomUp,
                                                 keyed(mode, {}, screenKey(screen)));
                ASSERT_EQ(out.size(), screen.size());
                const std::string what = "mode " + std::to_string(mode) + " " + format.name +
                                         (bottomUp ? " up" : " down");
                for (size_t p = 0; p < out.size() / 4; ++p) {
                    // Pixels are stored row by row: p = 552 is x = 40, y = 8, the top row of the
                    // box.
                    const int32_t x = int32_t(p % 64), y = int32_t(p / 64);
                    const bool subject = x >= 20 && x < 44 && y >= 8 && y < 28;
                    // Premultiplied: the subject keeps its colour at alpha 1,
                    // the key colour goes to nothing.
                    for (int32_t c = 0; c < 4; ++c)
                        ASSERT_NEAR(out[p * 4 + c], subject ? screen[p * 4 + c] : 0.0f, 2e-3f)
                            << what << " at " << x << "," << y << " channel " << c;
                }
            }
}

TEST_F(EkMasterKeyerTest, SpillRemovalLowersGreenOnTheEdge)
{
    IEkVideoEffect* keyer = effect("master keyer");
    // Columns mixing the subject with more and more of the key.
    EkRgbaImage picture;
    const float subject[3] = {1.0f, 0.5f, 0.25f};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // The share of the key grows by 1/16 per column up to 7/16, so the subject stays the
            // larger part. Green becomes 0.5 + x / 32, for example 0.59375 in column 3, a value
            // that half floats hold exactly; the unkeyed comparison below depends on that.
            const float t = float(x) / 16.0f;
            for (int32_t c = 0; c < 3; ++c)
                picture.push_back(subject[c] * (1.0f - t) + (c == 1 ? t : 0.0f));
            picture.push_back(1.0f);
        }
    const auto render = [&](bool spill) {
        return rendered(keyer, picture, 8, 4, EK_PIXFMT_TEXTURE_RGBA16F, true,
                        keyed(0, [&](IEkEffectSettings* v) {
                            v->SetBooleanVal(CEkMasterKeyerDesc::ParamSpillRemoval, spill);
                            // Straight output keeps the colour apart from the matte.
                            // Premultiplied, green would also fall with alpha, and a drop would
                            // prove nothing about the spill removal.
                            v->SetBooleanVal(CEkMasterKeyerDesc::ParamDisablePremultiply, true);
                            v->SetFloatVal(CEkMasterKeyerDesc::ParamSpillRemovalIntensity, 1.0);
                        }));
    };
    const EkRgbaImage plain = render(false), removed = render(true);
    ASSERT_EQ(removed.size(), picture.size());
    for (int32_t x = 0; x < 8; ++x) {
        // Looks at the second row, pixels 8 to 15; the rows are identical.
        const size_t i = size_t(8 + x) * 4;
        EXPECT_FLOAT_EQ(plain[i + 1], picture[i + 1]) << x;
        // Columns 0 to 2 hold at most 2/16 of the key, and no drop is demanded of them.
        if (x >= 3) {
            EXPECT_LT(removed[i + 1], picture[i + 1] - 0.01f) << "column " << x;
        }
        EXPECT_FLOAT_EQ(removed[i + 3], plain[i + 3]) << "the matte is the same";
    }
}

TEST_F(EkMasterKeyerTest, ShrinkErodesADiscByTheKernel)
{
    const int32_t width = 48, height = 32;
    const auto distance = [](int32_t x, int32_t y) { return std::hypot(x - 24.0f, y - 16.0f); };
    EkRgbaImage disc;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The background is exactly the default key, so the matte before the shrink is a hard
            // 0 or 1 and can be compared without a tolerance.
            const std::array<float, 4> colour = distance(x, y) <= 10.0f
                                                    ? std::array{0.9f, 0.2f, 0.3f, 1.0f}
                                                    : std::array{0.0f, 1.0f, 0.0f, 1.0f};
            disc.insert(disc.end(), colour.begin(), colour.end());
        }
    IEkVideoEffect* keyer = effect("master keyer");
    const SetValues shrink = keyed(0, [](IEkEffectSettings* v) {
        v->SetFloatVal(CEkMasterKeyerDesc::ParamShrinkIntensity, 1.0);
    });
    const EkRgbaImage sharp =
        rendered(keyer, disc, width, height, EK_PIXFMT_TEXTURE_RGBA8, true, keyed(0));
    const EkRgbaImage eroded =
        rendered(keyer, disc, width, height, EK_PIXFMT_TEXTURE_RGBA8, true, shrink);
    ASSERT_EQ(eroded.size(), disc.size());
    // Two taps reach every way: the disc keeps its core within 10 - 2 x sqrt(2)
    // and loses its rim, where a transparent pixel lies next to it.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float before = sharp[size_t(y * width + x) * 4 + 3];
            const float after = eroded[size_t(y * width + x) * 4 + 3];
            const float d = distance(x, y);
            EXPECT_EQ(before, d <= 10.0f ? 1.0f : 0.0f) << x << "," << y;
            // Between 7.17 and 9 the result depends on which taps happen to fall outside the disc,
            // so nothing is asserted there. Pixel (34, 16), at distance 10, is opaque before the
            // shrink and must drop below one half after it.
            if (d <= 7.17f) {
                EXPECT_EQ(after, 1.0f) << x << "," << y;
            } else if (d > 9.0f) {
                EXPECT_LT(after, 0.5f) << x << "," << y;
            }
        }
    const std::string json = EkJson({{"mode", 0},
                                     {"softness", 0},
                                     {"aperture", 90},
                                     {"spill", 0},
                                     {"spillIntensity", 0.25},
                                     {"shrink", 1.0},
                                     {"straight", 0}});
    // The key is an array among plain numbers and is spliced in by hand in place of the last
    // character. The parameters are handed over as an open object without a closing brace, as in
    // PicturesMatchNumpy.
    expectMatchesNumpy("master keyer", "keyer", disc, width, height,
                       json.substr(0, json.size() - 1) + ", \"key\": [0, 1, 0]", shrink, 2.0f,
                       "disc " + json);
}

TEST_F(EkMasterKeyerTest, PremultiplySwitchFollowsShrinkAndDisablePremultiply)
{
    IEkVideoEffect* keyer = effect("master keyer");
    const EkRgbaImage screen = greenScreen();
    // Rows differ in the shrink while the expected result follows the straight flag alone: turning
    // the shrink on, even at the small values 0.005 and 0.01, must not change whether the final
    // picture is premultiplied.
    const struct {
        double shrink;
        bool straight;
        bool premultiplied;
    } cases[] = {{0.0, false, true}, {0.005, false, true}, {0.01, false, true},
                 {0.5, false, true}, {0.0, true, false},   {0.5, true, false}};
    for (const auto& c : cases) {
        const EkRgbaImage out = rendered(
            keyer, screen, 64, 36, EK_PIXFMT_TEXTURE_RGBA8, true,
            keyed(
                0,
                [&](IEkEffectSettings* v) {
                    v->SetFloatVal(CEkMasterKeyerDesc::ParamShrinkIntensity, c.shrink);
                    v->SetBooleanVal(CEkMasterKeyerDesc::ParamDisablePremultiply, c.straight);
                },
                screenKey(screen)));
        ASSERT_EQ(out.size(), screen.size());
        // The keyed-out corner: alpha 0, its green kept only when straight.
        EXPECT_FLOAT_EQ(out[3], 0.0f);
        // Alpha is 0 in both variants, so the green channel is what tells them apart: 0 when
        // multiplied, the screen's 254 / 255 when straight.
        EXPECT_FLOAT_EQ(out[1], c.premultiplied ? 0.0f : screen[1])
            << "shrink " << c.shrink << (c.straight ? " straight" : "");
    }
}

TEST_F(EkMasterKeyerTest, PicturesMatchNumpy)
{
    // One row feeds both sides, the JSON for the reference and the settings of the effect. A new
    // field has to be added to both, or the two pictures are computed from different parameters.
    const struct {
        uint32_t mode;
        SEkColor key;
        double softness, aperture;
        bool spill;
        double spillIntensity, shrink;
        bool straight;
        double satWidth, valWidth, hueRollOff, satRollOff, valRollOff, rgbSoftness;
    } cases[] = {
        {0, {0.0f, 1.0f, 0.0f, 1.0f}, 0.3, 90, false, 0.25, 0, false, 0.2, 0.2, 0, 0, 0, 0},
        {0, {0.2f, 0.3f, 0.9f, 1.0f}, -0.5, 140, false, 0.25, 0, true, 0.2, 0.2, 0, 0, 0, 0},
        {0, {0.0f, 0.8f, 0.2f, 1.0f}, 0.1, 120, true, 0.6, 0, false, 0.2, 0.2, 0, 0, 0, 0},
        {0, {0.0f, 0.8f, 0.2f, 1.0f}, 0.0, 90, true, 0.25, 0.8, false, 0.2, 0.2, 0, 0, 0, 0},
        {1, {0.9f, 0.9f, 0.1f, 1.0f}, 0, 60, false, 0.25, 0, false, 0.5, 0.8, 1, 0.3, 0.2, 0},
        {1, {0.1f, 0.1f, 0.9f, 1.0f}, 0, 90, true, 0.25, 1.0, true, 1.0, 1.0, 0, 0, 0, 0},
        {2, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 200, false, 0.25, 0, false, 0.2, 0.2, 0, 0, 0, 0.5},
        {2, {0.0f, 0.5f, 0.5f, 1.0f}, 0, 150, false, 0.25, 0.3, true, 0.2, 0.2, 0, 0, 0, 0.8},
    };
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
    for (const auto& c : cases) {
        // The stream prints six significant digits by default, so the table keeps to short
        // decimals that reach the script unchanged. Flags are written as 1 or 0.
        std::ostringstream json;
        json << "{\"mode\": " << c.mode << ", \"key\": [" << c.key.red << ", " << c.key.green
             << ", " << c.key.blue << "], \"softness\": " << c.softness
             << ", \"aperture\": " << c.aperture << ", \"spill\": " << (c.spill ? 1 : 0)
             << ", \"spillIntensity\": " << c.spillIntensity << ", \"shrink\": " << c.shrink
             << ", \"straight\": " << (c.straight ? 1 : 0) << ", \"satWidth\": " << c.satWidth
             << ", \"valWidth\": " << c.valWidth << ", \"hueRollOff\": " << c.hueRollOff
             << ", \"satRollOff\": " << c.satRollOff << ", \"valRollOff\": " << c.valRollOff
             << ", \"rgbSoftness\": " << c.rgbSoftness;
        expectMatchesNumpy(
            "master keyer", "keyer", source, 64, 36, json.str(),
            [&](IEkEffectSettings* v) {
                v->SetMenuVal(CEkMasterKeyerDesc::ParamKeyerMode, c.mode);
                v->SetColorVal(CEkMasterKeyerDesc::ParamKeyColor, c.key);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamSoftenessAmendment, c.softness);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamAperture, c.aperture);
                v->SetBooleanVal(CEkMasterKeyerDesc::ParamSpillRemoval, c.spill);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamSpillRemovalIntensity, c.spillIntensity);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamShrinkIntensity, c.shrink);
                v->SetBooleanVal(CEkMasterKeyerDesc::ParamDisablePremultiply, c.straight);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamSatWidth, c.satWidth);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamValWidth, c.valWidth);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamHueRollOff, c.hueRollOff);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamSatRollOff, c.satRollOff);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamValRollOff, c.valRollOff);
                v->SetFloatVal(CEkMasterKeyerDesc::ParamRGBSoftness, c.rgbSoftness);
            },
            2.0f, json.str() + "}");
    }
}

TEST_F(EkMasterKeyerTest, FullTurnKeysEverything)
{
    // A wedge opened to 360 degrees keys every opaque pixel of about the
    // key's luma, wherever its chroma lies (a tangent of the spec'd half
    // angle would flip sign there and key nothing).
    IEkVideoEffect* keyer = effect("master keyer");
    // By the Rec. 709 weights the left colour has luma 0.714 and the right one 0.675, against
    // 0.7152 for the key. The nearer one must vanish almost completely, while the other may keep a
    // little alpha, hence the looser limit of 0.1 below.
    const EkRgbaImage picture =
        EkTwoHalves(8, 2, 4, {0.8f, 0.7f, 0.6f, 1.0f}, {0.9f, 0.6f, 0.75f, 1.0f});
    const EkRgbaImage out = rendered(keyer, picture, 8, 2, EK_PIXFMT_TEXTURE_RGBA16F, true,
                                     keyed(0, [](IEkEffectSettings* v) {
                                         v->SetFloatVal(CEkMasterKeyerDesc::ParamAperture, 360.0);
                                     }));
    ASSERT_EQ(out.size(), picture.size());
    EXPECT_NEAR(out[3], 0.0f, 0.01f) << "orange of the key's luma";
    // Pixel 4 is the first one of the right half.
    EXPECT_LT(out[4 * 4 + 3], 0.1f) << "another colour of about its luma";
}

TEST_F(EkMasterKeyerTest, IdentityWithoutKeyAlphaOrAperture)
{
    IEkVideoEffect* keyer = effect("master keyer");
    // The key's alpha decides, not its colour: opaque black is a valid key, while green with alpha
    // 0 is none. Values as small as 1e-5 count as zero for alpha and aperture alike, but an
    // aperture of 0.01 already keys.
    const struct {
        SEkColor key;
        double aperture;
        bool identity;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, 90, true},    {{0.0f, 1.0f, 0.0f, 0.0f}, 90, true},
        {{0.0f, 1.0f, 0.0f, 1e-5f}, 90, true},   {{0.0f, 0.0f, 0.0f, 1.0f}, 90, false},
        {{0.0f, 1.0f, 0.0f, 1.0f}, 0, true},     {{0.0f, 1.0f, 0.0f, 1.0f}, 1e-5, true},
        {{0.0f, 1.0f, 0.0f, 1.0f}, 0.01, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identity(keyer,
                           [&](IEkEffectSettings* v) {
                               v->SetColorVal(CEkMasterKeyerDesc::ParamKeyColor, c.key);
                               v->SetFloatVal(CEkMasterKeyerDesc::ParamAperture, c.aperture);
                           }),
                  c.identity)
            << c.key.green << " alpha " << c.key.alpha << " aperture " << c.aperture;
    // With no settings changed the effect passes its input through, so adding it alters nothing
    // until a key is chosen.
    EXPECT_TRUE(identity(keyer, [](IEkEffectSettings*) {})) << "a new instance";
}

TEST_F(EkMasterKeyerTest, SmallPicturesStayFinite)
{
    // The shrink reaches two pixels each way, so in a 1 x 1 picture its taps, apart from the
    // centre, all fall outside. Spill removal and the full-turn aperture run along with it to
    // bring the edge cases of the modes together.
    for (uint32_t mode : {0u, 1u, 2u})
        for (const auto& [width, height] :
             {std::pair{1, 1}, std::pair{2, 2}, std::pair{5, 1}, std::pair{32, 18}})
            expectFiniteEverywhere(
                "master keyer", width, height, keyed(mode, [](IEkEffectSettings* v) {
                    v->SetBooleanVal(CEkMasterKeyerDesc::ParamSpillRemoval, true);
                    v->SetFloatVal(CEkMasterKeyerDesc::ParamShrinkIntensity, 1.0);
                    v->SetFloatVal(CEkMasterKeyerDesc::ParamAperture, 360.0);
                }));
}

TEST_F(EkMasterKeyerTest, ShrinkWithoutWorkFrameKeepsTheKeyedPicture)
{
    IEkVideoEffect* keyer = effectWithoutFrames("master keyer");
    const EkRgbaImage screen = greenScreen();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, screen, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0});
    IEkEffectSettings* values = settings(keyer);
    // Render is called directly in this test, so the closure from keyed is applied to the settings
    // by hand.
    keyed(
        0,
        [](IEkEffectSettings* v) { v->SetFloatVal(CEkMasterKeyerDesc::ParamShrinkIntensity, 1.0); },
        screenKey(screen))(values);
    // The missing work frame is not reported as an error: the call succeeds and the output holds
    // the keyed picture without the shrink.
    EXPECT_EQ(keyer->Render(&input, 1, out, values, nullptr, 0), EkOk);
    const EkRgbaImage result = picture(out);
    // Keyed, written straight for the shrink that could not follow.
    EXPECT_FLOAT_EQ(result[3], 0.0f);
    // Premultiply was not disabled, yet the green survives at alpha 0; with a work frame the same
    // settings would give 0 here, as PremultiplySwitchFollowsShrinkAndDisablePremultiply expects
    // for a shrink of 0.5.
    EXPECT_FLOAT_EQ(result[1], screen[1]);
    // Pixel (30, 16) lies well inside the box and must stay opaque, which shows that the picture
    // was keyed and not merely cleared.
    EXPECT_FLOAT_EQ(result[size_t(16 * 64 + 30) * 4 + 3], 1.0f);
}

} // namespace
