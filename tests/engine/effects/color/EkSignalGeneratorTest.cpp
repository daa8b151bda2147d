// "signal generator": the mesh's numbers, the direction by angle, a line
// displaced as numpy's formula says, no movement before the pulse, the
// uncovered strip cleared, and GPU objects made once.
#include "engine/effects/color/EkSignalGenerator.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Tests an effect that draws the picture on a fine mesh and bends that mesh with a sine running
// over time. The static helpers are checked first: the mesh's arrays and the choice of direction
// by angle. The main test then bends a thin white line, finds its centre in each row or column and
// compares the shifts with those numpy computes from the same parameters. The rest covers
// stillness before the start, clearing of the output, a period of zero and the lifetime of GPU
// objects.
constexpr int32_t kSignalWidth = 160;
// Sides of multiples of 4: numpy's shifts come back as RGBA pixels.
constexpr int32_t kSignalHeight = 88;

TEST(EkSignalGeneratorNumbersTest, MeshOfTwoHundredCellsEachWay)
{
    const std::vector<float> vertices = CEkSignalGenerator::meshVertices();
    const std::vector<uint16_t> indices = CEkSignalGenerator::meshIndices();
    // 200 cells need 201 vertices each way: 201 x 201 = 40401 vertices of 4 floats, or 16 bytes,
    // make 646416.
    EXPECT_EQ(vertices.size() * sizeof(float), 646416u);
    // Two triangles to a cell: 200 x 200 x 6 = 240000 indices of 2 bytes. The highest vertex
    // number, 40400, still fits 16 bits.
    EXPECT_EQ(indices.size() * sizeof(uint16_t), 480000u);
    // Row 0 is the top edge, column 0 the left one.
    EXPECT_EQ(std::vector<float>(vertices.begin(), vertices.begin() + 4),
              (std::vector<float>{-1.0f, 1.0f, 0.0f, 1.0f}));
    // The last vertex is the bottom right corner: position (1, -1), texture coordinate (1, 0). The
    // texture's vertical axis thus runs upwards, against the order of the rows.
    const size_t last = vertices.size() - 4;
    EXPECT_NEAR(vertices[last], 1.0f, 1e-6f);
    EXPECT_NEAR(vertices[last + 1], -1.0f, 1e-6f);
    EXPECT_NEAR(vertices[last + 2], 1.0f, 1e-6f);
    EXPECT_NEAR(vertices[last + 3], 0.0f, 1e-6f);
    // Vertex 201 lies right below vertex 0. A cell is split into (0, 1, 201) and (1, 202, 201),
    // and the next cell repeats this one column on.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{0, 1, 201, 1, 202, 201, 1, 2, 202, 2, 203, 202}));
    // The last triangle ends at its lower left corner, one before the final vertex 40400: 201 x
    // 201 - 2 = 40399.
    EXPECT_EQ(indices.back(), 201 * 201 - 2);
}

TEST(EkSignalGeneratorNumbersTest, AngleChoosesTheDirection)
{
    // Only whole degrees count, cut off and not rounded: 0.9 acts as 0, while 359.9 does not. 360
    // is not wrapped round to 0 either and gives the vertical direction. At 180 and 270 the time
    // is negated, which reverses the travel.
    const struct {
        float angle;
        bool horizontal;
        float time;
    } cases[] = {{0.0f, true, 2.0f},    {180.0f, true, -2.0f}, {270.0f, false, -2.0f},
                 {90.0f, false, 2.0f},  {45.0f, false, 2.0f},  {359.9f, false, 2.0f},
                 {360.0f, false, 2.0f}, {0.9f, true, 2.0f}};
    for (const auto& c : cases) {
        const auto way = CEkSignalGenerator::travel(c.angle, 2.0f);
        EXPECT_EQ(way.horizontal, c.horizontal) << c.angle;
        // Exact comparison is fine, as only the sign of the time changes.
        EXPECT_EQ(way.time, c.time) << c.angle;
    }
}

class EkSignalGeneratorTest : public EkCorrectionEffectTest {
protected:
    // A white line two pixels wide on black, made by ffmpeg: vertical at
    // columns 79 and 80 or horizontal at rows 44 and 45.
    static EkRgbaImage linePicture(bool vertical)
    {
        // Both lines are two pixels wide, so their centres fall on a pixel boundary: 80 from the
        // left, or 45 from the top.
        const std::string box = vertical ? "x=79:y=0:w=2:h=" + std::to_string(kSignalHeight)
                                         : "x=0:y=44:w=" + std::to_string(kSignalWidth) + ":h=2";
        return EkFfmpegPictures("-f lavfi -i color=c=black:size=" + std::to_string(kSignalWidth) +
                                    "x" + std::to_string(kSignalHeight) +
                                    " -frames:v 1 -vf format=rgba,drawbox=" + box +
                                    ":color=white:t=fill",
                                kSignalWidth, kSignalHeight)
            .at(0);
    }

    // The line's centre in each row (vertical line) or column, from the
    // left or the bottom, in pixels.
    static std::vector<double> lineCentres(const EkRgbaImage& result, bool vertical)
    {
        // One entry for each row or column that the line crosses, found as the mean position
        // weighted by brightness. This resolves shifts smaller than a pixel.
        std::vector<double> centres;
        const int32_t lines = vertical ? kSignalHeight : kSignalWidth;
        const int32_t along = vertical ? kSignalWidth : kSignalHeight;
        for (int32_t line = 0; line < lines; ++line) {
            double sum = 0.0, weight = 0.0;
            for (int32_t i = 0; i < along; ++i) {
                const int32_t x = vertical ? i : line;
                // Turns the row round so that i counts from the bottom, the direction in which the
                // vertical shifts are measured.
                const int32_t y = vertical ? line : kSignalHeight - 1 - i;
                // Green stands for all colours, as the line is white on black.
                const double value = result[(size_t(y) * kSignalWidth + size_t(x)) * 4 + 1];
                // Positions are pixel centres: equal light in columns 79 and 80 gives (79.5 +
                // 80.5) / 2 = 80.
                sum += value * (i + 0.5);
                weight += value;
            }
            // A row or column without light gives -1, far from any expected centre, instead of 0 /
            // 0.
            centres.push_back(weight > 0 ? sum / weight : -1.0);
        }
        return centres;
    }

    EkRgbaImage bent(const EkRgbaImage& source, float angle, float seconds, bool repeat,
                     bool bottomUp, int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        IEkVideoEffect* generator = effect("signal generator");
        return rendered(generator, source, kSignalWidth, kSignalHeight, format, bottomUp,
                        [&](IEkEffectSettings* values) {
                            values->SetFloatVal(CEkSignalGeneratorDesc::ParamStartTime, 500.0);
                            // The start time is 500 milliseconds and the clock is in microseconds,
                            // so seconds counts from the start: 0.25 gives 750000, and -1 gives
                            // -500000, before the start.
                            values->SetTimes(int64_t(500000 + seconds * 1e6f), 0, 0);
                            values->SetFloatVal(CEkSignalGeneratorDesc::ParamPeriod, 0.4);
                            values->SetFloatVal(CEkSignalGeneratorDesc::ParamAmplitude, 0.05);
                            values->SetFloatVal(CEkSignalGeneratorDesc::ParamAmplitudeThresh, 0.01);
                            values->SetBooleanVal(CEkSignalGeneratorDesc::ParamRepeat, repeat);
                            values->SetFloatVal(CEkSignalGeneratorDesc::ParamAngle, angle);
                        });
    }
};

TEST_F(EkSignalGeneratorTest, ALineIsDisplacedAsNumpysFormulaSays)
{
    for (const float angle : {0.0f, 45.0f, 90.0f, 359.9f, 360.0f}) {
        // Of the angles listed only 0 travels horizontally. Such a wave moves points up and down,
        // so it needs a horizontal line to show; the others need a vertical one.
        const bool horizontal = angle == 0.0f;
        const EkRgbaImage source = linePicture(!horizontal);
        for (const bool repeat : {true, false}) {
            // Repeats the settings made in bent; the two must be changed together.
            const std::string json =
                "{\"horizontal\": " + std::string(horizontal ? "true" : "false") +
                ", \"period\": 0.4, \"amplitude\": 0.05, \"threshold\": "
                "0.01, \"seconds\": 0.25, \"repeat\": " +
                (repeat ? "true" : "false") + "}";
            // The script returns one shift for each line, packed four to an RGBA pixel: 160 shifts
            // come back as 40 pixels and 88 as 22.
            const EkRgbaImage shifts = EkNumpyPictureReference(
                std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) + "/EkGrainAndTimeReference.py",
                "signal", source, kSignalWidth, kSignalHeight, json,
                size_t(horizontal ? kSignalWidth : kSignalHeight) / 4);
            // Where the undisturbed line lies: 88 - 45 = 43 from the bottom, or 80 from the left.
            const double rest = horizontal ? kSignalHeight - 45.0 : 80.0;
            for (const bool bottomUp : {true, false}) {
                const auto centres =
                    lineCentres(bent(source, angle, 0.25f, repeat, bottomUp), !horizontal);
                // Fatal, since the loop reads both lists by one index.
                ASSERT_EQ(centres.size(), shifts.size());
                for (size_t i = 0; i < centres.size(); ++i)
                    EXPECT_NEAR(centres[i], rest + shifts[i], 0.75)
                        << "angle " << angle << (repeat ? " repeat" : " pulse")
                        << (bottomUp ? " bottom-up" : " top-down") << ", line " << i;
            }
        }
    }
}

TEST_F(EkSignalGeneratorTest, BeforeTheStartWithoutRepeatNothingMoves)
{
    // Rendered one second before the start. The picture still goes through the mesh, so the
    // comparison allows a small difference instead of asking for equality.
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kSignalWidth, kSignalHeight);
    for (const bool bottomUp : {true, false})
        EkExpectCodesWithin(bent(source, 90.0f, -1.0f, false, bottomUp), source, 1.0f, 1.0f, true,
                            bottomUp ? "bottom-up" : "top-down");
}

TEST_F(EkSignalGeneratorTest, UncoveredPixelsAreTransparent)
{
    // The output held white before; the strip the bent mesh leaves is cleared.
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", kSignalWidth, kSignalHeight);
    IEkVideoEffect* generator = effect("signal generator");
    IEkEffectSettings* values = settings(generator);
    values->SetFloatVal(CEkSignalGeneratorDesc::ParamAmplitude, 0.2);
    values->SetFloatVal(CEkSignalGeneratorDesc::ParamPeriod, 10.0);
    values->SetTimes(0, 0, 0);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSignalWidth, kSignalHeight, 0, 0}, source, true);
    // Filled with ones beforehand, so a pixel that is neither drawn nor cleared shows up as 1.
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSignalWidth, kSignalHeight, 0, 0},
                 EkRgbaImage(size_t(kSignalWidth) * kSignalHeight * 4, 1.0f), true);
    ASSERT_EQ(generator->Render(&input, 1, output, values, nullptr, 0), EkOk);
    // Checked below at row 2, column 1, in all four channels: alpha has to be cleared along with
    // the colours.
    const EkRgbaImage result = picture(output);
    // Rows near the top move right (the sine is positive there): the left
    // columns show nothing.
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(result[(size_t(2) * kSignalWidth + 1) * 4 + size_t(c)], 0.0f) << c;
    for (float value : result)
        ASSERT_TRUE(std::isfinite(value));
}

TEST_F(EkSignalGeneratorTest, APeriodOfZeroRenderedAnywayStaysFinite)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kSignalWidth, kSignalHeight);
    IEkVideoEffect* generator = effect("signal generator");
    IEkEffectSettings* values = settings(generator);
    // Render is called directly so that the zero reaches the effect, where a phase divided by the
    // period would not be finite.
    values->SetFloatVal(CEkSignalGeneratorDesc::ParamPeriod, 0.0);
    values->SetTimes(700000, 0, 0);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSignalWidth, kSignalHeight, 0, 0}, source, false);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSignalWidth, kSignalHeight, 0, 0});
    ASSERT_EQ(generator->Render(&input, 1, output, values, nullptr, 0), EkOk);
    for (float value : picture(output))
        ASSERT_TRUE(std::isfinite(value));
}

TEST_F(EkSignalGeneratorTest, MeshAndProgramsAreMadeOnce)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", kSignalWidth, kSignalHeight);
    IEkVideoEffect* generator = effect("signal generator");
    IEkEffectSettings* values = settings(generator);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kSignalWidth, kSignalHeight, 0, 0}, source, true);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kSignalWidth, kSignalHeight, 0, 0});
    ASSERT_EQ(generator->Render(&input, 1, output, values, nullptr, 0), EkOk);
    // Taken after the first frame, which makes the mesh and the programs.
    const size_t resources = m_context->GetLiveResourceCount();
    // The time changes with each of the 29 further frames, so moving the wave must not create a
    // new object.
    for (int64_t frame = 1; frame < 30; ++frame) {
        values->SetTimes(frame * 40000, 0, 0);
        ASSERT_EQ(generator->Render(&input, 1, output, values, nullptr, 0), EkOk);
    }
    EXPECT_EQ(m_context->GetLiveResourceCount(), resources);
    // Released with the renderer, made again on the next frame.
    generator->ReleaseRenderer();
    // Shows that the release frees something; without it the equal count after the next frame
    // would prove little.
    EXPECT_LT(m_context->GetLiveResourceCount(), resources);
    ASSERT_EQ(generator->Render(&input, 1, output, values, nullptr, 0), EkOk);
    EXPECT_EQ(m_context->GetLiveResourceCount(), resources);
}

} // namespace
