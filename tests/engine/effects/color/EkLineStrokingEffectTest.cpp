// "line stroking": the descriptor's contexts; strokes drawn over the
// background, later meshes blended over earlier ones, the 0.75-pixel fringe,
// the line colour switch, straight stroke colours, the index buffer grown in
// blocks, the path winning over the text, descriptions that cannot be read
// and extreme values, in both formats and input orientations.
#include "engine/effects/color/EkLineStrokingEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/text/lines/EkLineMeshCache.h"
#include "engine/text/lines/EkLineStrokingContext.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

#include <gtest/gtest.h>

namespace {

TEST(EkLineStrokingEffectTest, DescriptorCreatesLineStrokingContexts)
{
    // The descriptor is looked up by name just below, so the effects have to be registered first.
    EkRegisterColorAndGeometryEffectsOnce();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_EQ(EkCreateVideoEffectDescriptor("line stroking", &descriptor), EkOk);
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(descriptor->CreateContext(false, &context), EkOk);
    auto* lines = dynamic_cast<CEkLineStrokingContext*>(context);
    ASSERT_NE(lines, nullptr);

    CEkLineStrokingInstance instance;
    // Both points are empty objects: a missing position, width or colour does not make the
    // description unreadable, and the line still gives one mesh.
    lines->setLineInfoString(&instance,
                             CEkString("{\"sceneWidth\": 10, \"sceneHeight\": 10, "
                                       "\"lines\": [{\"id\": 0, \"points\": [{}, {}]}]}"));
    ASSERT_NE(lines->meshSet(), nullptr);
    EXPECT_EQ(lines->meshSet()->meshes().size(), 1u);
    // The interface's release of resources gives the lines up.
    context->ReleaseResources();
    // Checked before the context's own release, because the pointer is read from the context,
    // which must still be alive here.
    EXPECT_EQ(lines->meshSet(), nullptr);
    context->Release();
    descriptor->Release();
}

TEST(EkLineStrokingEffectTest, IndexBuffersGrowInBlocksOf3072Indices)
{
    // The sizes follow from two bytes an index: a block of 3072 indices takes 6144 bytes. One
    // index already costs a whole block, 3072 just fill it, 3073 need a second (12288 bytes) and
    // 6145 a third (18432 bytes).
    const struct {
        int32_t indices;
        int32_t bytes;
    } cases[] = {{1, 6144}, {3072, 6144}, {3073, 12288}, {6145, 18432}};
    for (const auto& c : cases)
        EXPECT_EQ(CEkLineStrokingEffect::indexBufferBytes(c.indices), c.bytes) << c.indices;
}

// A point of a description: position (y down), half-width and straight colour.
struct SPoint {
    float x, y, width;
    std::array<float, 4> color;
};

// Writes the points as the JSON that the effect reads, each line's id being its place in the list.
// The default scene has the size of the fixture's picture, so one scene unit is one pixel there.
// An empty list gives a valid description with an empty "lines" array. Values must be finite, as a
// NaN would be printed as text that is not JSON.
std::string lineJson(const std::vector<std::vector<SPoint>>& lines, int32_t width = 64,
                     int32_t height = 36)
{
    std::ostringstream text;
    text << "{\"sceneWidth\": " << width << ", \"sceneHeight\": " << height << ", \"lines\": [";
    for (size_t line = 0; line < lines.size(); ++line) {
        text << (line ? ", " : "") << "{\"id\": " << line << ", \"points\": [";
        for (size_t i = 0; i < lines[line].size(); ++i) {
            const SPoint& p = lines[line][i];
            text << (i ? ", " : "") << "{\"position\": {\"x\": " << p.x << ", \"y\": " << p.y
                 << "}, \"width\": " << p.width << ", \"color\": {\"r\": " << p.color[0]
                 << ", \"g\": " << p.color[1] << ", \"b\": " << p.color[2]
                 << ", \"a\": " << p.color[3] << "}}";
        }
        text << "]}";
    }
    text << "]}";
    return text.str();
}

CEkString engineText(const std::string& text)
{
    return CEkString::fromUtf8(text.c_str(), int(text.size()));
}

constexpr std::array<float, 4> kRed = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr std::array<float, 4> kHalfBlue = {0.0f, 0.0f, 1.0f, 0.5f};
// A red band 8 pixels high along row 18 and a half-transparent blue one 6
// pixels wide down column 32, drawn second.
const std::string kCrossing = lineJson(
    {{{8, 18, 4, kRed}, {56, 18, 4, kRed}}, {{32, 4, 3, kHalfBlue}, {32, 32, 3, kHalfBlue}}});

// Holds one effect and one line context for the length of a test. Every call of stroked() makes
// new frames and settings but renders with this same pair, so a test can look at the mesh set and
// the buffer sizes after a render, and see what a second render makes of them.
class EkLineStrokingTest : public EkGpuEffectTestRig {
protected:
    // These match the default scene size of lineJson(), which lets the tests name pixels by the
    // coordinates of the description.
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 36;

    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        m_effect = effect("line stroking");
        ASSERT_TRUE(m_effect);
        // The context comes from the effect itself, which is what makes the static cast in
        // meshSet() valid.
        ASSERT_EQ(m_effect->CreateContext(false, &m_lines), EkOk);
        // Released before the effect, whose registry holds the files' lines.
        m_objects.insert(m_objects.begin(), m_lines);
    }

    // The effect rendered over an input of testsrc2 (or `source`, of the
    // size) into a new frame; `result` receives the render's answer.
    EkRgbaImage stroked(const std::function<void(IEkEffectSettings*)>& set,
                        int32_t format = EK_PIXFMT_TEXTURE_RGBA8, bool bottomUp = true,
                        EkResult* result = nullptr, int32_t width = kWidth,
                        int32_t height = kHeight, const EkRgbaImage& source = {})
    {
        IEkVideoFrame* input =
            gpuFrame(format, {width, height, 0, 0},
                     source.empty() ? EkTestSourcePicture(width, height) : source, bottomUp);
        IEkVideoFrame* output = gpuFrame(format, {width, height, 0, 0});
        IEkEffectSettings* values = settings(m_effect);
        // An early return leaves `result` unwritten. Tests that check the answer therefore start
        // it at a value other than the one they expect, so that a render that never ran cannot
        // pass for the expected outcome.
        if (!input || !output || !values)
            return {};
        set(values);
        // The answer is handed on and not asserted here, because some tests expect the render to
        // fail and still look at what it did.
        const EkResult answer = m_effect->Render(&input, 1, output, values, m_lines, 0);
        if (result)
            *result = answer;
        return picture(output);
    }

    // Reads four floats from a row-major picture: pixel 32, 18 of a 64-wide one starts at (18 * 64
    // + 32) * 4 = 4736. Nothing is bounds-checked, so `width` has to be the picture's own and the
    // picture must not be empty.
    static std::array<float, 4> pixel(const EkRgbaImage& image, int32_t x, int32_t y,
                                      int32_t width = kWidth)
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {image[i], image[i + 1], image[i + 2], image[i + 3]};
    }

    // Works for pictures kWidth wide, since it leaves pixel() its default width. The tolerance is
    // two and a half steps of an 8-bit channel, about 0.0098, and is the same for both formats.
    static void expectPixel(const EkRgbaImage& image, int32_t x, int32_t y,
                            const std::array<float, 4>& expected, const std::string& what)
    {
        const auto actual = pixel(image, x, y);
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[c], expected[c], 2.5f / 255.0f)
                << what << " at " << x << ", " << y << " channel " << c;
    }

    CEkLineStrokingEffect* lineEffect() const
    {
        return dynamic_cast<CEkLineStrokingEffect*>(m_effect);
    }
    // The mesh set belongs to the context and may be null, so tests assert the pointer before they
    // read the meshes.
    const CEkLineMeshSet* meshSet() const
    {
        return static_cast<CEkLineStrokingContext*>(m_lines)->meshSet();
    }

    IEkVideoEffect* m_effect = nullptr;
    IEkEffectContext* m_lines = nullptr;
};

TEST_F(EkLineStrokingTest, MeshesAreDrawnOverTheBackgroundAndBlendInOrder)
{
    // Three different channel values, so that swapped channels or a wrongly blended one would
    // show.
    const std::array<float, 4> background = {0.2f, 0.4f, 0.6f, 1.0f};
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const bool bottomUp : {true, false}) {
            const std::string what =
                std::string(format.name) + (bottomUp ? " bottom-up" : " top-down");
            // Starts as a failure, so only a render that really answered EkOk gets past the
            // assertion below.
            EkResult answer = EkErrUnexpected;
            const EkRgbaImage result = stroked(
                [&](IEkEffectSettings* values) {
                    values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString,
                                         engineText(kCrossing));
                    values->SetColorVal(CEkLineStrokingEffectDesc::ParamBackgroundColor,
                                        {background[0], background[1], background[2], 1.0f});
                },
                format.format, bottomUp, &answer);
            ASSERT_EQ(answer, EkOk) << what;
            ASSERT_NE(meshSet(), nullptr);
            EXPECT_EQ(meshSet()->meshes().size(), 2u);
            // The picture is cleared, not shown, where no stroke lies.
            expectPixel(result, 1, 1, background, what + " corner");
            expectPixel(result, 62, 34, background, what + " corner");
            // Column 16 lies well left of the blue band, which spans 29 to 35, so the red stroke
            // is seen alone.
            expectPixel(result, 16, 18, {1, 0, 0, 1}, what + " red");
            // The blue band lies over the red one and over the background.
            expectPixel(result, 32, 18, {0.5f, 0.0f, 0.5f, 1.0f}, what + " crossing");
            // Row 8 lies above the red band, so blue at alpha 0.5 meets the background only: 0.2,
            // 0.4, 0.6 become 0.1, 0.2 and 0.5 + 0.3 = 0.8.
            expectPixel(result, 32, 8, {0.1f, 0.2f, 0.8f, 1.0f}, what + " blue");
            // The red band covers rows 14 to 21; the row beyond each edge,
            // whose centre lies half a pixel out, takes a third of the
            // stroke from the 0.75-pixel fringe, and the next row none.
            const std::array<float, 4> third = {(1.0f + 2.0f * background[0]) / 3.0f,
                                                2.0f * background[1] / 3.0f,
                                                2.0f * background[2] / 3.0f, 1.0f};
            // The first and last rows of the band have their centres at 14.5 and 21.5, inside the
            // edges at 14 and 22, and so are fully covered.
            for (const int32_t row : {14, 21})
                expectPixel(result, 16, row, {1, 0, 0, 1}, what + " band");
            // The centre of row 13 is at 13.5, half a pixel outside the edge at 14, which leaves 1
            // - 0.5 / 0.75 = 1/3 of the stroke. Over this background that gives red 1.4 / 3 =
            // 0.467, green 0.267 and blue 0.4.
            for (const int32_t row : {13, 22})
                expectPixel(result, 16, row, third, what + " fringe");
            // The centre of row 12 is 1.5 pixels from the edge, twice the width of the fringe.
            for (const int32_t row : {12, 23})
                expectPixel(result, 16, row, background, what + " beyond the fringe");
        }
}

TEST_F(EkLineStrokingTest, LineColorWithAlphaReplacesTheStrokesColours)
{
    // The line colour's alpha works as a switch as well as an opacity: at 0 the colour is ignored,
    // above 0 it stands in for each stroke's colour and alpha. In the last case the
    // half-transparent green is laid down twice at the crossing, so red and blue go from 1 to 0.5
    // to 0.25. The blue stroke's own alpha of 0.5 has no part in it, or the second step would be
    // smaller.
    const struct {
        SEkColor line;
        std::array<float, 4> red, crossing;
    } cases[] = {
        // Alpha 0: the strokes keep their own colours.
        {{0.0f, 1.0f, 0.0f, 0.0f}, {1, 0, 0, 1}, {0.5f, 0, 0.5f, 1}},
        {{0.0f, 1.0f, 0.0f, 1.0f}, {0, 1, 0, 1}, {0, 1, 0, 1}},
        // Straight, premultiplied before it is drawn: half green over white.
        {{0.0f, 1.0f, 0.0f, 0.5f}, {0.5f, 1, 0.5f, 1}, {0.25f, 1, 0.25f, 1}},
    };
    for (const auto& c : cases) {
        const EkRgbaImage result = stroked([&](IEkEffectSettings* values) {
            values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(kCrossing));
            values->SetColorVal(CEkLineStrokingEffectDesc::ParamLineColor, c.line);
        });
        const std::string what = "line alpha " + std::to_string(c.line.alpha);
        expectPixel(result, 16, 18, c.red, what);
        expectPixel(result, 32, 18, c.crossing, what);
        // No background colour is set in this test, so this also pins the default, opaque white,
        // on which the expected values in the table rest.
        expectPixel(result, 1, 1, {1, 1, 1, 1}, what + " background");
    }
}

// The description's colours are straight; they used to be blended as if
// premultiplied, so that half-transparent green over black stayed full green.
TEST_F(EkLineStrokingTest, HalfTransparentStrokesArePremultiplied)
{
    // Both ends carry the same colour and alpha, so the value is constant along the stroke and any
    // pixel inside it will do.
    const std::string green =
        lineJson({{{8, 18, 4, {0.0f, 1.0f, 0.0f, 0.5f}}, {56, 18, 4, {0.0f, 1.0f, 0.0f, 0.5f}}}});
    for (const SEkTestFormat& format : kEkTestFormats) {
        const EkRgbaImage result = stroked(
            [&](IEkEffectSettings* values) {
                values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(green));
                // Black makes the premultiplication visible: green comes out as 0.5 with it and as
                // 1 without. Over white the green channel would reach 1 either way.
                values->SetColorVal(CEkLineStrokingEffectDesc::ParamBackgroundColor,
                                    {0.0f, 0.0f, 0.0f, 1.0f});
            },
            format.format);
        expectPixel(result, 30, 18, {0.0f, 0.5f, 0.0f, 1.0f}, format.name);
    }
}

TEST_F(EkLineStrokingTest, LongMeshesGrowTheBuffersWhichStay)
{
    // A zigzag of 400 points gives one mesh of several thousand indices.
    std::vector<SPoint> zigzag;
    // The points advance 0.14 pixels at a time from x = 4 to 4 + 0.14 * 399 = 59.86, inside the
    // 64-wide scene, while y swings between 28 and 8.
    for (int32_t i = 0; i < 400; ++i)
        zigzag.push_back({4.0f + 0.14f * float(i), i % 2 ? 8.0f : 28.0f, 1.0f, kRed});
    const std::string longLine = lineJson({zigzag});
    const EkRgbaImage result = stroked([&](IEkEffectSettings* values) {
        values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(longLine));
    });
    ASSERT_NE(meshSet(), nullptr);
    size_t indices = 0, vertices = 0;
    // Takes the largest mesh and not the sum, because the buffers are expected to hold one mesh at
    // a time.
    for (const SEkLineMesh& mesh : meshSet()->meshes()) {
        indices = std::max(indices, mesh.indices.size());
        vertices = std::max(vertices, mesh.vertices.size());
    }
    // Guards the test itself: with 3072 indices or fewer a single block would do and no growth
    // would be seen.
    ASSERT_GT(indices, 3072u);
    EXPECT_EQ(lineEffect()->indexBufferBytes(),
              CEkLineStrokingEffect::indexBufferBytes(int32_t(indices)));
    // Unlike the index buffer, the vertex buffer is not rounded up to blocks but fits the largest
    // mesh exactly.
    EXPECT_EQ(lineEffect()->vertexBufferBytes(), int32_t(vertices * sizeof(SEkLineVertex)));
    // Neighbouring strokes are a fraction of a pixel apart and two pixels thick, so they overlap
    // into solid red halfway between the turns.
    expectPixel(result, 32, 18, {1, 0, 0, 1}, "zigzag");
    // A short line later draws from the same buffers.
    stroked([&](IEkEffectSettings* values) {
        values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(kCrossing));
    });
    // The size is still the one the long mesh asked for: a render that needs less does not shrink
    // the buffer.
    EXPECT_EQ(lineEffect()->indexBufferBytes(),
              CEkLineStrokingEffect::indexBufferBytes(int32_t(indices)));
}

TEST_F(EkLineStrokingTest, APathWinsOverTheText)
{
    const std::string path = EkFreshTestFolder() + "/lines.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the render opens it.
    std::ofstream(path) << lineJson({{{8, 18, 4, {0, 1, 0, 1}}, {56, 18, 4, {0, 1, 0, 1}}}});
    const EkRgbaImage result = stroked([&](IEkEffectSettings* values) {
        values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescFilePath, engineText(path));
        values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(kCrossing));
    });
    expectPixel(result, 16, 18, {0, 1, 0, 1}, "from the file");
    // This pixel would be blue if the text were drawn as well, so the white background shows that
    // the text is ignored and not merely painted over.
    expectPixel(result, 32, 8, {1, 1, 1, 1}, "no blue band");
}

TEST_F(EkLineStrokingTest, UnreadableDescriptionsCopyTheInput)
{
    // Each case sets a single parameter. The messages are fragments, looked for anywhere in the
    // log. The last text is well-formed JSON that is refused for its content, a scene width of 0.
    const struct {
        int32_t id;
        std::string value;
        const char* message;
    } cases[] = {
        {CEkLineStrokingEffectDesc::ParamDescFilePath, "/nonexistent/lines.json",
         "Failed to open line stroking info file "},
        {CEkLineStrokingEffectDesc::ParamDescString, "not a description",
         "Line stroking info string: "},
        {CEkLineStrokingEffectDesc::ParamDescString, "{\"sceneWidth\": 0, \"lines\": []}",
         " is invalid!"},
    };
    for (const auto& c : cases)
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool bottomUp : {true, false}) {
                // A new capture for each render, so a message left by an earlier case cannot
                // satisfy the check.
                EkLogCapture log;
                EkResult answer = EkErrUnexpected;
                const EkRgbaImage result = stroked(
                    [&](IEkEffectSettings* values) {
                        values->SetStringVal(c.id, engineText(c.value));
                    },
                    format.format, bottomUp, &answer);
                // An unreadable description is logged but still answers EkOk with the input
                // copied, whereas a context of the wrong kind, tested further down, copies the
                // input and answers an error.
                EXPECT_EQ(answer, EkOk) << c.value;
                EXPECT_TRUE(log.contains(c.message)) << log.text();
                EkExpectPictureNear(result, EkTestSourcePicture(kWidth, kHeight), 1e-3f, true,
                                    c.value + " " + format.name);
            }
}

// A description without strokes used to leave the output as the pool handed
// it over; it now shows the background.
TEST_F(EkLineStrokingTest, ADescriptionWithoutStrokesGivesTheBackground)
{
    EkResult answer = EkErrUnexpected;
    const EkRgbaImage result = stroked(
        [&](IEkEffectSettings* values) {
            values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString,
                                 engineText(lineJson({})));
            // Given straight and expected premultiplied: red 1 at alpha 0.5 comes out as 0.5, with
            // alpha kept at 0.5.
            values->SetColorVal(CEkLineStrokingEffectDesc::ParamBackgroundColor,
                                {1.0f, 0.0f, 0.0f, 0.5f});
        },
        EK_PIXFMT_TEXTURE_RGBA16F, false, &answer);
    EXPECT_EQ(answer, EkOk);
    // A set without meshes is not the same as no set: the description was read and accepted, so
    // the background is shown and the input is not copied.
    ASSERT_NE(meshSet(), nullptr);
    EXPECT_TRUE(meshSet()->meshes().empty());
    // The steps of 7 and 9 land on the last row, 35, and the last column, 63, so all four corners
    // are among the samples.
    for (int32_t y = 0; y < kHeight; y += 7)
        for (int32_t x = 0; x < kWidth; x += 9)
            expectPixel(result, x, y, {0.5f, 0.0f, 0.0f, 0.5f}, "premultiplied background");
}

TEST_F(EkLineStrokingTest, IdentityWithoutADescriptionAndCopyWithAForeignContext)
{
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0},
                                    EkTestSourcePicture(kWidth, kHeight), true);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    IEkEffectSettings* values = settings(m_effect);
    // Starts at a value other than 0, so that the check below shows the effect really wrote the
    // index of its input.
    uint32_t index = 5;
    EXPECT_TRUE(m_effect->IsIdentity(&input, 1, values, m_lines, 0, &index));
    EXPECT_EQ(index, 0u);
    for (const int32_t id : {CEkLineStrokingEffectDesc::ParamDescFilePath,
                             CEkLineStrokingEffectDesc::ParamDescString}) {
        // New settings for each id, so that only one of the two parameters is set. Either is
        // enough to end the identity, and "x" shows that the text need not be a readable
        // description for that.
        IEkEffectSettings* one = settings(m_effect);
        one->SetStringVal(id, CEkString("x"));
        EXPECT_FALSE(m_effect->IsIdentity(&input, 1, one, m_lines, 0, &index)) << id;
    }
    values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(kCrossing));
    // Another effect's context holds no lines.
    IEkEffectContext* foreign = nullptr;
    ASSERT_EQ(effect("video echo")->CreateContext(false, &foreign), EkOk);
    // Put at the front like the fixture's own context, so that it is released ahead of the
    // effects.
    m_objects.insert(m_objects.begin(), foreign);
    EkLogCapture log;
    // The settings hold a description that draws well elsewhere, so the failure can only come from
    // the context.
    EXPECT_EQ(m_effect->Render(&input, 1, output, values, foreign, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Line stroking has no line stroking context!")) << log.text();
    EkExpectPictureNear(picture(output), EkTestSourcePicture(kWidth, kHeight), 1e-3f, true,
                        "copied");
}

TEST_F(EkLineStrokingTest, WithoutACommandBufferTheRenderFails)
{
    const std::function<void(IEkEffectSettings*)> crossing = [](IEkEffectSettings* values) {
        values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString, engineText(kCrossing));
    };
    EkResult answer = EkErrUnexpected;
    // A first render with the same settings has to succeed, which ties the later failure to the
    // open encoding and not to the description.
    stroked(crossing, EK_PIXFMT_TEXTURE_RGBA8, true, &answer);
    EXPECT_EQ(answer, EkOk);
    // While the context is already encoding, no mesh gets a command buffer.
    EkLogCapture log;
    ASSERT_TRUE(m_context->BeginCommandEncoding(0));
    stroked(crossing, EK_PIXFMT_TEXTURE_RGBA8, true, &answer);
    // Closed before the expectations, so that the encoding does not stay open for the rest of the
    // test and the teardown, whatever they find.
    m_context->EndCommandEncoding();
    EXPECT_EQ(answer, EkErrUnexpected);
    EXPECT_TRUE(log.contains("Line stroking could not draw!")) << log.text();
}

TEST_F(EkLineStrokingTest, SmallPicturesAndExtremeValuesStayFinite)
{
    // The scene stays 64 by 36 while the picture shrinks to as little as one pixel, so the strokes
    // are scaled down, and the gain adds negative and NaN widths.
    for (const int32_t side : {1, 9, 32})
        for (const float gain : {-1.0f, 1.0f, std::nanf("")}) {
            EkResult answer = EkErrUnexpected;
            const EkRgbaImage result = stroked(
                [&](IEkEffectSettings* values) {
                    values->SetStringVal(CEkLineStrokingEffectDesc::ParamDescString,
                                         engineText(kCrossing));
                    values->SetFloatVal(CEkLineStrokingEffectDesc::ParamLineWidthGain,
                                        double(gain));
                    // One channel is NaN and another far above the half-float maximum of 65504, so
                    // the clear colour is put to the test along with the strokes.
                    values->SetColorVal(CEkLineStrokingEffectDesc::ParamBackgroundColor,
                                        {std::nanf(""), 0.5f, 1e30f, 1.0f});
                },
                EK_PIXFMT_TEXTURE_RGBA16F, true, &answer, side, side,
                EkRgbaImage(size_t(side) * size_t(side) * 4, 0.5f));
            EXPECT_EQ(answer, EkOk) << side;
            // Without this an empty picture would pass, as the loop below would have nothing to
            // look at.
            ASSERT_EQ(result.size(), size_t(side) * size_t(side) * 4) << side;
            for (float value : result)
                ASSERT_FALSE(std::isnan(value)) << side << " gain " << gain;
        }
}

} // namespace
