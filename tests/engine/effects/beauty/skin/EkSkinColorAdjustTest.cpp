// "skin color" on llvmpipe: the adjustment against numpy, fixed tables and
// district rules through "lut", the estimate on a drawn face and its cache,
// and the grey, copy and cleared-target answers to unusable input.
#include "engine/effects/beauty/skin/EkSkinColorAdjust.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustContext.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuEffectProgram.h"
#include "engine/effects/color/EkLut.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"

#include <cmath>
#include <iterator>

namespace {

// The cheeks of the drawn face.
constexpr uint8_t kCheek[3] = {200, 150, 120};

// A face drawn over testsrc2 (alpha falling to `alphaLow` on the left): two flat
// cheek squares of kCheek around (w/4, h/2) and (3w/4, h/2), side h/3;
// with `spots`, every other pixel of every other row of each cheek is a
// shadow or a highlight, which the estimate must leave out.
EkRgbaImage drawnFace(int32_t width, int32_t height, bool spots, float alphaLow = 0.5f)
{
    EkRgbaImage pixels = EkTestSourcePicture(width, height, alphaLow);
    const int32_t half = height / 6;
    for (const int32_t cx : {width / 4, 3 * width / 4})
        for (int32_t y = height / 2 - half; y < height / 2 + half; ++y)
            for (int32_t x = cx - half; x < cx + half; ++x) {
                float* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                const bool spot = spots && x % 2 == 0 && y % 2 == 0;
                const float value = (x / 2 + y / 2) % 2 ? 250.0f : 12.0f;
                for (int c = 0; c < 3; ++c)
                    p[c] = (spot ? value : float(kCheek[c])) / 255.0f;
                p[3] = 1.0f;
            }
    return pixels;
}

// 106 landmarks whose cheek pairs span the drawn cheeks (0.85 of the span
// stays inside them).
CEkFaceLandmarks2D* faceOf(int32_t width, int32_t height, size_t count = 106)
{
    auto* face = new CEkFaceLandmarks2D();
    face->landmarks().resize(count);
    if (count == 106) {
        const float half = float(height / 6), y = float(height / 2);
        face->landmarks()[6] = {float(width / 4) - half, y};
        face->landmarks()[82] = {float(width / 4) + half, y};
        face->landmarks()[83] = {float(3 * width / 4), y - half};
        face->landmarks()[26] = {float(3 * width / 4), y + half};
    }
    return face;
}

class EkSkinColorAdjustTest : public EkSkinEffectTest {
protected:
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_SKIN_EFFECT_SCRIPTS")) +
                                           "/EkSkinColorReference.py",
                                       kind, picture, width, height, parameters);
    }
    void TearDown() override
    {
        if (m_face)
            m_face->release();
        if (m_context)
            m_context->Release();
        EkSkinEffectTest::TearDown();
    }

    // The settings carry this face from now on.
    void withFace(IEkEffectSettings* values, int32_t width, int32_t height, size_t count = 106)
    {
        if (m_face)
            m_face->release();
        m_face = faceOf(width, height, count);
        values->SetArbDataVal(CEkSkinColorAdjustDesc::ParamFaceLandmarks, m_face);
    }
    // The shared context of the descriptor, as the graph hands it over.
    CEkSkinColorAdjustContext* sharedContext()
    {
        if (!m_context) {
            IEkEffectDescriptor* descriptor = nullptr;
            EXPECT_EQ(EkCreateVideoEffectDescriptor("skin color", &descriptor), EkOk);
            EXPECT_EQ(descriptor->CreateContext(true, &m_context), EkOk);
            descriptor->Release();
        }
        return dynamic_cast<CEkSkinColorAdjustContext*>(m_context);
    }
    // One render of `of` from `input` into a new output with the context.
    EkResult renderWithContext(IEkVideoEffect* of, IEkVideoFrame* input, IEkEffectSettings* values,
                               IEkVideoFrame** out = nullptr)
    {
        SEkImagePosition rect;
        input->GetImagePosition(&rect);
        IEkVideoFrame* output = gpuFrame(input->GetPixelFormat(), rect);
        if (out)
            *out = output;
        return of->Render(&input, 1, output, values, sharedContext(), 0);
    }
    // The picture "lut" draws with the table at the intensity.
    EkRgbaImage lutPicture(const EkRgbaImage& source, int32_t width, int32_t height, int32_t format,
                           const CEkString& table, double intensity)
    {
        return rendered(effect("lut"), source, width, height, format, true,
                        [&](IEkEffectSettings* v) {
                            v->SetStringVal(CEkLutDesc::ParamDataFilePath, table);
                            v->SetFloatVal(CEkLutDesc::ParamIntensity, intensity);
                        });
    }

    CEkFaceLandmarks2D* m_face = nullptr;
    IEkEffectContext* m_context = nullptr;
};

std::string adjustParameters(const float color[3], int32_t preset, float scale, bool faceFound)
{
    std::string json = "{\"skinColor\": [" + std::to_string(color[0]) + ", " +
                       std::to_string(color[1]) + ", " + std::to_string(color[2]) +
                       "], \"preset\": " + std::to_string(preset) +
                       ", \"scaleFactor\": " + std::to_string(scale) +
                       ", \"faceFound\": " + (faceFound ? "true" : "false") + "}";
    json.pop_back();
    return json;
}

TEST_F(EkSkinColorAdjustTest, PresetsMatchNumpyWithAndWithoutAFace)
{
    // Manual mode: the selected colour is the preset, the intensity its
    // strength. The drawn cheeks are the estimate; without a face the colour
    // is grey and every pixel counts as skin. The left column is transparent.
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = drawnFace(width, height, false, 0.0f);
    const float cheek[3] = {kCheek[0] / 255.0f, kCheek[1] / 255.0f, kCheek[2] / 255.0f};
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    IEkVideoEffect* skin = composite("skin color");
    for (const bool face : {true, false})
        for (int32_t preset = 1; preset <= 5; ++preset) {
            expectMatchesNumpy(
                skin, "adjust", source, width, height,
                adjustParameters(face ? cheek : grey, preset, 0.8f, face),
                [&](IEkEffectSettings* v) {
                    v->SetBooleanVal(CEkSkinColorAdjustDesc::ParamAutoAdjust, false);
                    v->SetIntVal(CEkSkinColorAdjustDesc::ParamSelectedColor, preset);
                    v->SetFloatVal(CEkSkinColorAdjustDesc::ParamIntensity, 0.8);
                    if (face)
                        withFace(v, width, height);
                },
                2.0f, "preset " + std::to_string(preset) + (face ? " face" : " no face"));
        }
}

TEST_F(EkSkinColorAdjustTest, EveryLevelAndAlphaOfASweepMatchesNumpyClosely)
{
    // Above and below an opaque band of the cheek colour, where the face's
    // cheeks lie, each row runs one colour from black to full in 256 steps
    // at an alpha from opaque down to 3/255: the gamma is steepest near
    // black, and a small alpha leaves few levels of premultiplied colour to
    // straighten. The colours are grey, the cheek and colours near it, and
    // colours far from it. Every channel stays within a code of numpy, and
    // nearly all within the half code of the 8-bit output's own rounding.
    const float directions[][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 0.75f, 0.6f}, {1.0f, 0.6f, 0.6f},
                                   {0.9f, 0.8f, 0.5f}, {1.0f, 0.2f, 0.1f},  {0.2f, 0.6f, 1.0f},
                                   {0.1f, 1.0f, 0.3f}, {0.5f, 0.3f, 0.25f}};
    const float alphas[] = {1.0f, 0.6f, 0.1f, 3.0f / 255.0f};
    const int32_t width = 256, rows = int32_t(std::size(directions) * std::size(alphas)),
                  height = 3 * rows;
    EkRgbaImage source(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            float* p = &source[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const size_t row = size_t(y % rows);
            const float* direction = directions[row % std::size(directions)];
            const float alpha = y / rows == 1 ? 1.0f : alphas[row / std::size(directions)];
            for (int c = 0; c < 3; ++c)
                p[c] = y / rows == 1 ? kCheek[c] / 255.0f
                                     : std::round(float(x) * direction[c] * alpha) / 255.0f;
            p[3] = alpha;
        }
    const float cheek[3] = {kCheek[0] / 255.0f, kCheek[1] / 255.0f, kCheek[2] / 255.0f};
    IEkVideoEffect* skin = composite("skin color");
    for (int32_t preset = 1; preset <= 5; ++preset)
        expectMatchesNumpy(
            skin, "adjust", source, width, height, adjustParameters(cheek, preset, 1.0f, true),
            [&](IEkEffectSettings* v) {
                v->SetBooleanVal(CEkSkinColorAdjustDesc::ParamAutoAdjust, false);
                v->SetIntVal(CEkSkinColorAdjustDesc::ParamSelectedColor, preset);
                v->SetFloatVal(CEkSkinColorAdjustDesc::ParamIntensity, 1.0);
                withFace(v, width, height);
            },
            1.0f, "preset " + std::to_string(preset), 0.6f);
}

TEST_F(EkSkinColorAdjustTest, AutomaticModeUsesTheNearestRuleOfTheDistrict)
{
    // Grey in district 2 is nearest slot 4: preset 5 at strength 1, whatever
    // the intensity.
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = drawnFace(width, height, false);
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    expectMatchesNumpy(
        composite("skin color"), "adjust", source, width, height,
        adjustParameters(grey, 5, 1.0f, false),
        [&](IEkEffectSettings* v) {
            v->SetMenuVal(CEkSkinColorAdjustDesc::ParamDistrict, 2);
            v->SetFloatVal(CEkSkinColorAdjustDesc::ParamIntensity, 0.3);
        },
        2.0f, "district 2");

    // Grey in district 0 is nearest a table rule: "lut" draws it.
    const SEkSkinColorRule rule =
        EkMakeSkinColorDistricts()[0]
            .rules[size_t(EkChooseSkinColorSlot(EkMakeSkinColorDistricts()[0], grey).slot)];
    ASSERT_TRUE(rule.useColorTable);
    for (const SEkTestFormat& format : kEkTestFormats) {
        const EkRgbaImage result = rendered(
            composite("skin color"), source, width, height, format.format, true,
            [](IEkEffectSettings* v) { v->SetMenuVal(CEkSkinColorAdjustDesc::ParamDistrict, 0); });
        EkExpectPictureNear(result,
                            lutPicture(source, width, height, format.format,
                                       CEkSkinColorAdjust::tableForKind(rule.tableKind),
                                       rule.strength),
                            1e-6f, false, std::string("district 0 ") + format.name);
    }
}

TEST_F(EkSkinColorAdjustTest, FixedTablesGoThroughLut)
{
    const int32_t width = 48, height = 32;
    const EkRgbaImage source = drawnFace(width, height, false);
    const struct {
        int32_t selected;
        const char* table;
    } cases[] = {{0, ":/skincolor/Moisturize.png"},
                 {6, ":/skincolor/fair.xslut"},
                 {7, ":/skincolor/bronze.png"},
                 {8, ":/skincolor/Nature.png"}};
    for (const auto& c : cases)
        for (const SEkTestFormat& format : kEkTestFormats) {
            const EkRgbaImage result =
                rendered(composite("skin color"), source, width, height, format.format, true,
                         [&](IEkEffectSettings* v) {
                             v->SetBooleanVal(CEkSkinColorAdjustDesc::ParamAutoAdjust, false);
                             v->SetIntVal(CEkSkinColorAdjustDesc::ParamSelectedColor, c.selected);
                             v->SetFloatVal(CEkSkinColorAdjustDesc::ParamIntensity, 0.5);
                         });
            const EkRgbaImage expected =
                lutPicture(source, width, height, format.format, CEkString(c.table), 0.5);
            EkExpectPictureNear(result, expected, 1e-6f, false,
                                std::string(c.table) + " " + format.name);
            // The table is there and does something.
            EXPECT_LT(EkPsnr(result, source), 60.0) << c.table;
        }
}

TEST_F(EkSkinColorAdjustTest, NearZeroIntensityIsAnIdentityAndNoPresetCopies)
{
    const int32_t width = 48, height = 32;
    const EkRgbaImage source = drawnFace(width, height, false);
    IEkVideoEffect* skin = composite("skin color");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, source, true);
    IEkEffectSettings* values = settings(skin);
    values->SetFloatVal(CEkSkinColorAdjustDesc::ParamIntensity, 0.000001);
    uint32_t index = 7;
    EXPECT_TRUE(skin->IsIdentity(&input, 1, values, nullptr, 0, &index));
    EXPECT_EQ(index, 0u);
    values->SetFloatVal(CEkSkinColorAdjustDesc::ParamIntensity, 0.5);
    EXPECT_FALSE(skin->IsIdentity(&input, 1, values, nullptr, 0, &index));

    // Selected colour 9 has no preset: the frame is copied, even into an
    // output that held something else.
    for (const SEkTestFormat& format : kEkTestFormats) {
        IEkVideoFrame* in = gpuFrame(format.format, {width, height, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(format.format, {width, height, 0, 0},
                                      EkRgbaImage(width * height * 4, 1.0f), true);
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamAutoAdjust, false);
        values->SetIntVal(CEkSkinColorAdjustDesc::ParamSelectedColor, 9);
        ASSERT_EQ(skin->Render(&in, 1, out, values, nullptr, 0), EkOk);
        EkExpectPictureNear(picture(out), source, format.eightBit ? 1e-6f : 1e-3f, false,
                            std::string("preset 9 ") + format.name);
    }
}

TEST_F(EkSkinColorAdjustTest, TheAdjustmentIgnoresWhatTheOutputHeld)
{
    // The pass blends with its target; a white target must not show.
    const int32_t width = 48, height = 32;
    const EkRgbaImage source = drawnFace(width, height, false);
    IEkVideoEffect* skin = composite("skin color");
    IEkEffectSettings* values = settings(skin);
    values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamAutoAdjust, false);
    values->SetIntVal(CEkSkinColorAdjustDesc::ParamSelectedColor, 3);
    IEkVideoFrame* in = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, source, true);
    IEkVideoFrame* clean = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0},
                                    EkRgbaImage(width * height * 4, 0.0f), true);
    IEkVideoFrame* white = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0},
                                    EkRgbaImage(width * height * 4, 1.0f), true);
    ASSERT_EQ(skin->Render(&in, 1, clean, values, nullptr, 0), EkOk);
    ASSERT_EQ(skin->Render(&in, 1, white, values, nullptr, 0), EkOk);
    EkExpectPictureNear(picture(white), picture(clean), 1e-6f, false, "over white");
}

TEST_F(EkSkinColorAdjustTest, EstimateIsTheCheekColourWithoutShadowsAndHighlights)
{
    // At 1280 x 720 the patches are drawn over 1280 x 1280 squares and
    // reduced through 11 frames.
    const int32_t width = 1280, height = 720;
    for (const SEkTestFormat& format : kEkTestFormats) {
        IEkVideoEffect* skin = composite("skin color");
        IEkEffectSettings* values = settings(skin);
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamAutoAdjust, false);
        values->SetIntVal(CEkSkinColorAdjustDesc::ParamSelectedColor, 2);
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
        withFace(values, width, height);
        IEkVideoFrame* input =
            gpuFrame(format.format, {width, height, 0, 0}, drawnFace(width, height, true), true);
        ASSERT_EQ(renderWithContext(skin, input, values), EkOk) << format.name;
        const std::array<float, 3> color = sharedContext()->cachedColor();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(color[size_t(c)], kCheek[c] / 255.0f, 1.0f / 255.0f)
                << format.name << " channel " << c;
    }
}

TEST_F(EkSkinColorAdjustTest, EstimateFollowsTheMagnifiedPatchThroughEveryHalving)
{
    // Cheeks whose every pixel differs (a column apart changes red by 5/255,
    // a row apart green by 4/255) with every fifth pixel a shadow: a texel
    // picked from the wrong place, or a halving weighted otherwise, moves
    // the estimate off numpy's patch squares, magnified over 96 x 96 and
    // halved from 128 through half floats. Odd patch sides keep texel
    // centres off the input's pixel edges, where rounding could go either
    // way.
    const int32_t width = 96, height = 54;
    EkRgbaImage pixels = EkTestSourcePicture(width, height, 1.0f);
    for (const int32_t left : {16, 64})
        for (int32_t y = 19; y < 36; ++y)
            for (int32_t x = left; x < left + 16; ++x) {
                float* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
                const bool shadow = (3 * x + y) % 5 == 0;
                p[0] = shadow ? 12.0f / 255.0f : float(120 + 5 * (x - left)) / 255.0f;
                p[1] = shadow ? 12.0f / 255.0f : float(90 + 4 * (y - 19)) / 255.0f;
                p[2] = shadow ? 12.0f / 255.0f : float(80 + 3 * ((x + y) % 7)) / 255.0f;
            }
    // Sides of 13 about (24, 27) and (72, 27); TearDown lets the face go.
    m_face = new CEkFaceLandmarks2D();
    std::vector<SEkLandmark2D>& points = m_face->landmarks();
    points.resize(106);
    points[6] = {16.0f, 27.0f};
    points[82] = {32.0f, 27.0f};
    points[83] = {72.0f, 19.0f};
    points[26] = {72.0f, 35.0f};
    const EkRgbaImage expected = EkNumpyPictureReference(
        std::string(EkBuildPath("EK_SKIN_EFFECT_SCRIPTS")) + "/EkSkinColorReference.py", "estimate",
        pixels, width, height, R"({"cheeks": [[[16, 27], [32, 27]], [[72, 19], [72, 35]]]})", 1);
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const bool bottomUp : {true, false}) {
            IEkVideoEffect* skin = composite("skin color");
            IEkEffectSettings* values = settings(skin);
            values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
            values->SetArbDataVal(CEkSkinColorAdjustDesc::ParamFaceLandmarks, m_face);
            IEkVideoFrame* input = gpuFrame(format.format, {width, height, 0, 0}, pixels, bottomUp);
            ASSERT_EQ(renderWithContext(skin, input, values), EkOk) << format.name;
            const std::array<float, 3> color = sharedContext()->cachedColor();
            // One 8-bit step of either pixel read back moves the estimate by
            // less than 1/255.
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(color[c], expected[c], 1.0f / 255.0f)
                    << format.name << (bottomUp ? " bottom-up" : " top-down") << " channel " << c;
        }
}

TEST_F(EkSkinColorAdjustTest, EachCheekKeepsItsOwnColourAndWeight)
{
    // Two flat cheeks of different colours under patches of sides 17 and 8:
    // the estimate is their mean weighted 289 to 64. Cheeks swapped or
    // mixed up between the frames they halve through give another colour.
    const int32_t width = 96, height = 54;
    const float first[3] = {200.0f, 150.0f, 120.0f}, second[3] = {100.0f, 160.0f, 90.0f};
    EkRgbaImage pixels = EkTestSourcePicture(width, height, 1.0f);
    const auto fill = [&](int32_t left, int32_t top, int32_t side, const float color[3]) {
        for (int32_t y = top; y < top + side; ++y)
            for (int32_t x = left; x < left + side; ++x)
                for (size_t c = 0; c < 3; ++c)
                    pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + c] = color[c] / 255.0f;
    };
    fill(10, 13, 28, first);
    fill(62, 17, 20, second);
    m_face = new CEkFaceLandmarks2D();
    std::vector<SEkLandmark2D>& points = m_face->landmarks();
    points.resize(106);
    points[6] = {14.0f, 27.0f};
    points[82] = {34.0f, 27.0f};
    points[83] = {72.0f, 22.0f};
    points[26] = {72.0f, 32.0f};
    for (const SEkTestFormat& format : kEkTestFormats) {
        IEkVideoEffect* skin = composite("skin color");
        IEkEffectSettings* values = settings(skin);
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
        values->SetArbDataVal(CEkSkinColorAdjustDesc::ParamFaceLandmarks, m_face);
        IEkVideoFrame* input = gpuFrame(format.format, {width, height, 0, 0}, pixels, false);
        ASSERT_EQ(renderWithContext(skin, input, values), EkOk) << format.name;
        const std::array<float, 3> color = sharedContext()->cachedColor();
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(color[c], (first[c] * 289.0f + second[c] * 64.0f) / (353.0f * 255.0f),
                        1.0f / 255.0f)
                << format.name << " channel " << c;
    }
}

TEST_F(EkSkinColorAdjustTest, EachCheekHalvesThroughElevenFramesAt1280AndNoneWhenCached)
{
    // Frames of 1024, 512, ..., 1 for each cheek, the two cheeks' steps in
    // turn: the first in the input's format class, the others in half
    // floats but for the 8-bit last pixel, each given back; a cached colour
    // takes no frame.
    const int32_t width = 1280, height = 720;
    using Allocation = EkRecordingFrameAllocator::SAllocation;
    const struct {
        int32_t input, first;
    } cases[] = {{EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA8},
                 {EK_PIXFMT_TEXTURE_RGBA16F, EK_PIXFMT_TEXTURE_RGBA16F}};
    for (const auto& c : cases) {
        std::vector<Allocation> expected;
        for (int32_t side = 1024; side >= 1; side /= 2) {
            const int32_t format = side == 1024 ? c.first
                                   : side == 1  ? EK_PIXFMT_TEXTURE_RGBA8
                                                : EK_PIXFMT_TEXTURE_RGBA16F;
            expected.insert(expected.end(), 2, {format, side, side});
        }
        ASSERT_EQ(expected.size(), 22u);
        IEkVideoEffect* skin = recorded("skin color");
        IEkEffectSettings* values = settings(skin);
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
        withFace(values, width, height);
        IEkVideoFrame* input =
            gpuFrame(c.input, {width, height, 0, 0}, drawnFace(width, height, false), true);
        ASSERT_EQ(renderWithContext(skin, input, values), EkOk) << c.input;
        EXPECT_EQ(m_recorder->allocations, expected) << c.input;
        EXPECT_EQ(m_recorder->forget(), 0u) << "frames still held";
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, false);
        ASSERT_EQ(renderWithContext(skin, input, values), EkOk) << c.input;
        EXPECT_TRUE(m_recorder->allocations.empty()) << c.input;
    }
}

TEST_F(EkSkinColorAdjustTest, OneDrawHalvesEachCheekIntoItsOwnTarget)
{
    // The pair program's first output lands in the pass's target and its
    // second in the further one, each the mean of its own input; outputs
    // placed the other way round would swap the cheeks.
    const EkRgbaImage first(4 * 4 * 4, 0.25f), second(4 * 4 * 4, 0.75f);
    SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", "SkinColorHalvingPair");
    desc.targetCount = 2;
    CEkGpuEffectProgram program(desc);
    const CXraRef<CXraSampler> linear = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    for (const SEkTestFormat& format : kEkTestFormats) {
        const int32_t variant = format.eightBit ? 0 : 1;
        ASSERT_TRUE(program.build(variant)) << format.name;
        IEkVideoFrame* inputs[2] = {gpuFrame(format.format, {4, 4, 0, 0}, first, true),
                                    gpuFrame(format.format, {4, 4, 0, 0}, second, false)};
        IEkVideoFrame* targets[2] = {gpuFrame(format.format, {2, 2, 0, 0}),
                                     gpuFrame(format.format, {2, 2, 0, 0})};
        SEkGpuEffectPass pass;
        pass.pipeline = program.pipeline(variant);
        for (uint32_t i = 0; i < 2; ++i)
            pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
                i, XraStageFragmentBit, inputs[i]->GetTexture(), linear.Get()));
        pass.vertices =
            EkStandardQuad(m_manager->GetCommonGpuPrograms(), variant, inputs[0]->GetTexture());
        pass.target = targets[0]->GetTexture();
        pass.moreTargets = {nullptr};
        pass.width = pass.height = 2;
        EXPECT_EQ(EkRunGpuEffectPass(pass), EkErrNullPointer) << format.name;
        pass.moreTargets = {targets[1]->GetTexture()};
        ASSERT_EQ(EkRunGpuEffectPass(pass), EkOk) << format.name;
        for (size_t i = 0; i < 2; ++i)
            for (float value : picture(targets[i]))
                EXPECT_NEAR(value, i == 0 ? 0.25f : 0.75f, 1.0f / 255.0f)
                    << format.name << " target " << i;
    }
}

TEST_F(EkSkinColorAdjustTest, EveryHalvingTexelIsTheMeanOfItsBlock)
{
    // Both halving programs (filtered, and fetching the texels of 8-bit
    // squares) give each texel the mean of the 2 x 2 block it covers, the
    // first cheek's in the first target and the second's in the other, for
    // squares stored either way up. Blocks differ by 20/255 or more, so a
    // block picked from the wrong place is seen.
    const int32_t side = 4;
    EkRgbaImage first(size_t(side) * side * 4), second(first.size());
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                const size_t at = (size_t(y) * side + size_t(x)) * 4 + size_t(c);
                first[at] = c == 3 ? 1.0f : float(40 * x + 10 * y + 3 * c) / 255.0f;
                second[at] = c == 3 ? 1.0f : 1.0f - first[at];
            }
    const auto halved = [&](const EkRgbaImage& square) {
        EkRgbaImage means(size_t(side / 2) * (side / 2) * 4, 0.0f);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                for (size_t c = 0; c < 4; ++c)
                    means[(size_t(y / 2) * (side / 2) + size_t(x / 2)) * 4 + c] +=
                        square[(size_t(y) * side + size_t(x)) * 4 + c] / 4.0f;
        return means;
    };
    const EkRgbaImage expected[2] = {halved(first), halved(second)};
    const CXraRef<CXraSampler> linear = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    const CXraRef<CXraSampler> nearest =
        EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    const struct {
        const char* fragment;
        int32_t format;
        CXraSampler* sampler;
    } cases[] = {{"SkinColorHalvingPair", EK_PIXFMT_TEXTURE_RGBA8, linear.Get()},
                 {"SkinColorHalvingPair", EK_PIXFMT_TEXTURE_RGBA16F, linear.Get()},
                 {"SkinColorByteHalvingPair", EK_PIXFMT_TEXTURE_RGBA8, nearest.Get()}};
    for (const auto& c : cases)
        for (const bool bottomUp : {true, false}) {
            SEkGpuProgramDesc desc = EkGpuProgram("DrawIdentityTexture2DCommon", c.fragment);
            desc.targetCount = 2;
            CEkGpuEffectProgram program(desc);
            // The halvings draw into half floats.
            ASSERT_TRUE(program.build(1)) << c.fragment;
            IEkVideoFrame* squares[2] = {gpuFrame(c.format, {side, side, 0, 0}, first, bottomUp),
                                         gpuFrame(c.format, {side, side, 0, 0}, second, bottomUp)};
            IEkVideoFrame* targets[2] = {gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {2, 2, 0, 0}),
                                         gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {2, 2, 0, 0})};
            SEkGpuEffectPass pass;
            pass.pipeline = program.pipeline(1);
            for (uint32_t i = 0; i < 2; ++i)
                pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
                    i, XraStageFragmentBit, squares[i]->GetTexture(), c.sampler));
            pass.vertices =
                EkStandardQuad(m_manager->GetCommonGpuPrograms(), 1, squares[0]->GetTexture());
            pass.target = targets[0]->GetTexture();
            pass.moreTargets = {targets[1]->GetTexture()};
            pass.width = pass.height = 2;
            ASSERT_EQ(EkRunGpuEffectPass(pass), EkOk) << c.fragment;
            for (size_t i = 0; i < 2; ++i)
                EkExpectPictureNear(picture(targets[i]), expected[i], 1.0f / 255.0f, false,
                                    std::string(c.fragment) +
                                        (bottomUp ? " bottom-up" : " top-down") + " target " +
                                        std::to_string(i));
        }
}

TEST_F(EkSkinColorAdjustTest, UnusableFacesGiveGrey)
{
    // Another landmark scheme, and cheeks with nothing but shadows and
    // highlights, give grey rather than a colour of NaN.
    const int32_t width = 96, height = 54;
    EkRgbaImage dark = drawnFace(width, height, false);
    for (size_t i = 0; i < dark.size(); i += 4)
        dark[i] = dark[i + 1] = dark[i + 2] = 0.02f;
    const struct {
        const char* what;
        EkRgbaImage picture;
        size_t points;
    } cases[] = {{"68 points", drawnFace(width, height, false), 68}, {"no mid-tones", dark, 106}};
    for (const auto& c : cases) {
        IEkVideoEffect* skin = composite("skin color");
        IEkEffectSettings* values = settings(skin);
        values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
        withFace(values, width, height, c.points);
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, c.picture, true);
        IEkVideoFrame* out = nullptr;
        ASSERT_EQ(renderWithContext(skin, input, values, &out), EkOk) << c.what;
        EXPECT_EQ(sharedContext()->cachedColor(), (std::array<float, 3>{0.5f, 0.5f, 0.5f}))
            << c.what;
        for (float value : picture(out))
            ASSERT_TRUE(std::isfinite(value)) << c.what;
    }
}

TEST_F(EkSkinColorAdjustTest, TheCachedColourHoldsUntilAskedAgain)
{
    // A frame without a face caches grey; later frames with a face keep
    // using it until parameter 400 asks for a new estimate.
    const int32_t width = 96, height = 54;
    IEkVideoEffect* skin = composite("skin color");
    IEkEffectSettings* values = settings(skin);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0},
                                    drawnFace(width, height, false), true);
    const std::array<float, 3> grey = {0.5f, 0.5f, 0.5f};
    const std::array<float, 3> cheek = {kCheek[0] / 255.0f, kCheek[1] / 255.0f, kCheek[2] / 255.0f};
    ASSERT_EQ(renderWithContext(skin, input, values), EkOk);
    EXPECT_EQ(sharedContext()->cachedColor(), grey);
    withFace(values, width, height);
    IEkVideoFrame* cached = nullptr;
    ASSERT_EQ(renderWithContext(skin, input, values, &cached), EkOk);
    EXPECT_EQ(sharedContext()->cachedColor(), grey);
    values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
    ASSERT_EQ(renderWithContext(skin, input, values), EkOk);
    EXPECT_EQ(sharedContext()->cachedColor(), cheek);

    // Another instance of the descriptor reads the same cache, and a cache
    // of exactly black counts as none.
    values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, false);
    ASSERT_EQ(renderWithContext(composite("skin color"), input, values), EkOk);
    EXPECT_EQ(sharedContext()->cachedColor(), cheek);
    sharedContext()->setCachedColor({0.0f, 0.0f, 0.0f});
    values->SetArbDataVal(CEkSkinColorAdjustDesc::ParamFaceLandmarks, nullptr);
    ASSERT_EQ(renderWithContext(skin, input, values), EkOk);
    EXPECT_EQ(sharedContext()->cachedColor(), grey);
}

TEST_F(EkSkinColorAdjustTest, RefusedWorkFramesEndTheRenderWithTheirCode)
{
    const int32_t width = 48, height = 32;
    IEkVideoEffect* skin = effectWithoutFrames("skin color");
    IEkEffectSettings* values = settings(skin);
    values->SetBooleanVal(CEkSkinColorAdjustDesc::ParamEstimateAgain, true);
    withFace(values, width, height);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0},
                                    drawnFace(width, height, false), true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0});
    const EkResult result = skin->Render(&input, 1, out, values, nullptr, 0);
    EXPECT_TRUE(EkFailed(result));
    EXPECT_NE(result, EkErrUnexpected);
}

} // namespace
