// "general warp" and "specific warp" on llvmpipe with one synthetic face
// given through the float arrays: a grid drawn by ImageMagick bends around
// the landmarks the warp items name and stays as it was away from the face;
// inactive settings are identities; per-part description files replace the
// built-in tables and are reloaded whenever the item store is cleared. The
// built-in tables against a data file transcribed apart from the code.
#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/effects/geometry/EkSpecificWarpEffect.h"
#include "engine/effects/geometry/EkSpecificWarpTables.h"
#include "engine/effects/geometry/EkWarpEffectParts.h"
#include "engine/effects/geometry/EkWarpEffects.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr int32_t kFaceWarpEffectsWidth = 160, kFaceWarpEffectsHeight = 120;
// Where the synthetic face's eye centres land: columns 44 and 116 of row 60,
// between vertical grid lines 10 pixels apart.
constexpr int32_t kLeftEyeX = 44, kRightEyeX = 116, kEyeY = 60;
// The model's eyes at -0.45 and 0.45 in device coordinates.
const float kFaceMatrix[16] = {0.45f, 0, 0, 0, 0, 0.45f, 0, 0, 0, 0, 0.45f, 0, 0, 0, 0, 1};

// Black lines every 10 pixels on white, opaque.
EkRgbaImage gridPicture()
{
    const std::string bytes = EkReadCommandOutput(
        "convert -size 10x10 xc:white -fill black -draw 'line 0,0 9,0' -draw 'line 0,0 0,9' "
        "-write mpr:tile +delete -size " +
        std::to_string(kFaceWarpEffectsWidth) + "x" + std::to_string(kFaceWarpEffectsHeight) +
        " tile:mpr:tile -depth 8 rgba:-");
    EkRgbaImage pixels;
    for (char byte : bytes)
        pixels.push_back(uint8_t(byte) / 255.0f);
    return pixels;
}

// A face in the model plane, eye centres two units apart: the 106-point
// layout's eye centres 74 and 77, or the 68-point layout's eye contours
// 36-41 and 42-47; the other points spread around the mouth below.
std::vector<float> syntheticFace(int32_t pointCount)
{
    std::vector<float> points;
    for (int32_t k = 0; k < pointCount; ++k)
        points.insert(points.end(), {-0.8f + 0.015f * float(k), -1.5f + 0.02f * float(k % 9), 0});
    const auto set = [&](int32_t k, float x, float y) {
        points[size_t(3 * k)] = x;
        points[size_t(3 * k + 1)] = y;
    };
    if (pointCount == 106) {
        set(74, -1.0f, 0.0f);
        set(77, 1.0f, 0.0f);
        return points;
    }
    for (int32_t k = 36; k < 48; ++k)
        set(k, k < 42 ? -1.0f : 1.0f, 0.0f);
    return points;
}

// Columns of the dark pixels of a row.
std::vector<int32_t> darkColumns(const EkRgbaImage& picture, int32_t y)
{
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < kFaceWarpEffectsWidth; ++x)
        if (EkPixelAt(picture, kFaceWarpEffectsWidth, x, y)[0] < 0.5f)
            columns.push_back(x);
    return columns;
}

// The distance between the grid lines left and right of the eye column `x`
// just below the eyes' row, each found as the darkness-weighted mean column
// of its side: 10 on the grid itself.
float gapAround(const EkRgbaImage& picture, int32_t x)
{
    const auto centre = [&](int32_t first, int32_t last) {
        double weight = 0.0, sum = 0.0;
        for (int32_t y = kEyeY + 1; y <= kEyeY + 2; ++y)
            for (int32_t column = first; column <= last; ++column) {
                // Inside a lens the white comes out a little grey: only what
                // is clearly darker counts as line.
                const double dark = std::max(
                    0.0, 0.8 - double(EkPixelAt(picture, kFaceWarpEffectsWidth, column, y)[0]));
                weight += dark;
                sum += dark * column;
            }
        return weight > 0.0 ? sum / weight : double(x);
    };
    return float(centre(x + 1, x + 8) - centre(x - 8, x));
}

// Every pixel of the rows [first, last) as in the grid.
void expectRowsUnchanged(const EkRgbaImage& warped, const EkRgbaImage& grid, int32_t first,
                         int32_t last, const std::string& what)
{
    for (int32_t y = first; y < last; ++y)
        for (int32_t x = 0; x < kFaceWarpEffectsWidth; ++x)
            ASSERT_EQ(EkPixelAt(warped, kFaceWarpEffectsWidth, x, y)[0],
                      EkPixelAt(grid, kFaceWarpEffectsWidth, x, y)[0])
                << what << " at " << x << ", " << y;
}

std::string writeDescription(const std::string& name, const std::string& text)
{
    const std::string path = EkTestFolder() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// An eye-size lens on each eye, for the 68-point layout's eye contours.
const char* kEyeLenses68 =
    "<warp type='eyeSizeWarp'>"
    "<controlPoint id='36' op='zoom' trans='(0.7,0.75,0)' ellipse='(0.4,1.5,0)'/>"
    "<controlPoint id='45' op='zoom' trans='(0.7,0.75,0)' ellipse='(0.4,1.5,0)'/></warp>";

class EkFaceWarpEffectsTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_grid = gridPicture();
        ASSERT_EQ(m_grid.size(), size_t(kFaceWarpEffectsWidth) * kFaceWarpEffectsHeight * 4);
    }

    struct SWarp {
        IEkVideoEffect* effect = nullptr;
        IEkEffectSettings* settings = nullptr;
        IEkEffectContext* context = nullptr;
        CEkWarpEffectContext* warpContext = nullptr;
    };
    // The effect with its descriptor's context and one synthetic face of
    // `pointCount` points (minus `missing` values).
    SWarp warp(const char* name, int32_t pointCount = 106, int32_t missing = 0)
    {
        SWarp made;
        made.effect = effect(name);
        made.settings = settings(made.effect);
        EXPECT_EQ(made.effect->CreateContext(false, &made.context), EkOk);
        m_objects.push_back(made.context);
        void* found = nullptr;
        EXPECT_EQ(made.context->QueryInterface(EkIID_IEkWarpEffectContext, &found), EkOk);
        auto* warpInterface = static_cast<IEkWarpEffectContext*>(found);
        made.warpContext = static_cast<CEkWarpEffectContext*>(warpInterface);
        warpInterface->Release();
        std::vector<float> points = syntheticFace(pointCount);
        points.resize(points.size() - size_t(missing));
        made.settings->SetFloatArray(EkWarpParams::ParamFaceMatrices, kFaceMatrix, 16);
        made.settings->SetFloatArray(EkWarpParams::ParamFacePoints, points.data(),
                                     int(points.size()));
        return made;
    }

    EkRgbaImage render(const SWarp& w)
    {
        IEkVideoFrame* input = gpuFrame(
            kEkByteFrame, {kFaceWarpEffectsWidth, kFaceWarpEffectsHeight, 0, 0}, m_grid, true);
        IEkVideoFrame* output =
            gpuFrame(kEkByteFrame, {kFaceWarpEffectsWidth, kFaceWarpEffectsHeight, 0, 0});
        EXPECT_EQ(w.effect->Render(&input, 1, output, w.settings, w.context, 0), EkOk);
        return picture(output);
    }

    bool isIdentity(const SWarp& w)
    {
        IEkVideoFrame* input =
            gpuFrame(kEkByteFrame, {kFaceWarpEffectsWidth, kFaceWarpEffectsHeight, 0, 0});
        uint32_t index = 7;
        return w.effect->IsIdentity(&input, 1, w.settings, w.context, 0, &index) && index == 0;
    }

    // Identity by the effect's answer, and a render that leaves the grid as it was.
    void expectIdentity(const SWarp& w, const std::string& what)
    {
        EXPECT_TRUE(isIdentity(w)) << what;
        EXPECT_EQ(render(w), m_grid) << what;
    }

    static void specificTypes(const SWarp& w, int32_t input, int32_t process)
    {
        w.settings->SetIntVal(EkWarpParams::ParamInputLandmarkType, input);
        w.settings->SetIntVal(CEkSpecificWarpEffectDesc::ParamProcessLandmarkType, process);
    }

    EkRgbaImage m_grid;
};

TEST_F(EkFaceWarpEffectsTest, InactiveSettingsAreIdentities)
{
    SWarp specific = warp("specific warp");
    specificTypes(specific, 2, 4);
    expectIdentity(specific, "all strengths 0");
    specific.settings->SetFloatVal(140, 1.0);
    EXPECT_FALSE(isIdentity(specific));
    specificTypes(specific, 0, 0);
    expectIdentity(specific, "both landmark types 0");
    specificTypes(specific, 2, 4);
    specific.settings->SetBooleanVal(CEkSpecificWarpEffectDesc::ParamWarpEnabled, false);
    expectIdentity(specific, "warp disabled");

    SWarp general = warp("general warp");
    for (double degree : {0.0, 1e-5, -1e-5}) {
        general.settings->SetFloatVal(CEkGeneralWarpEffectDesc::ParamWarpDegree, degree);
        expectIdentity(general, "warp degree " + std::to_string(degree));
    }
}

// Eye-size lenses around landmarks 74 and 77 widen the grid's cells there at
// strength 1 and narrow them at -1; rows away from the face stay as they were.
TEST_F(EkFaceWarpEffectsTest, EyeSizeWarpWidensAndNarrowsAroundTheEyes)
{
    SWarp specific = warp("specific warp");
    specificTypes(specific, 2, 4);
    ASSERT_FLOAT_EQ(gapAround(m_grid, kLeftEyeX), 10.0f);
    for (int32_t variant : {0, 1}) {
        specific.settings->SetIntVal(310, variant);
        specific.settings->SetFloatVal(140, 1.0);
        const EkRgbaImage wider = render(specific);
        EXPECT_GT(gapAround(wider, kLeftEyeX), 10.2f) << "variant " << variant;
        EXPECT_GT(gapAround(wider, kRightEyeX), 10.2f) << "variant " << variant;
        expectRowsUnchanged(wider, m_grid, 0, 30, "above the eyes");
        expectRowsUnchanged(wider, m_grid, 95, kFaceWarpEffectsHeight, "below the eyes");
        specific.settings->SetFloatVal(140, -1.0);
        const EkRgbaImage narrower = render(specific);
        EXPECT_LT(gapAround(narrower, kLeftEyeX), 9.8f) << "variant " << variant;
        EXPECT_LT(gapAround(narrower, kRightEyeX), 9.8f) << "variant " << variant;
        expectRowsUnchanged(narrower, m_grid, 0, 30, "above the eyes");
    }
}

// With a landmark array of the wrong size no face is found and nothing drawn.
TEST_F(EkFaceWarpEffectsTest, LandmarkCountThatDoesNotFitGivesNoFaces)
{
    for (int32_t missing : {3, 1}) {
        SWarp specific = warp("specific warp", 106, missing);
        specificTypes(specific, 2, 4);
        specific.settings->SetFloatVal(140, 1.0);
        EXPECT_EQ(render(specific), m_grid) << missing;
    }
    SWarp wrongLayout = warp("specific warp", 68);
    specificTypes(wrongLayout, 2, 4);
    wrongLayout.settings->SetFloatVal(140, 1.0);
    EXPECT_EQ(render(wrongLayout), m_grid);
}

// Another process layout has no built-in tables: only a part with its own
// file warps, and clearing the file takes its items away.
TEST_F(EkFaceWarpEffectsTest, OtherLayoutsWarpOnlyPartsWithTheirOwnFiles)
{
    SWarp specific = warp("specific warp", 68);
    specificTypes(specific, 2, 2);
    specific.settings->SetFloatVal(140, 1.0);
    specific.settings->SetFloatVal(150, 1.0);
    EXPECT_FALSE(isIdentity(specific)) << "by the strengths";
    EXPECT_EQ(render(specific), m_grid) << "but no built-in items to draw";

    specific.settings->SetIntVal(310, kEkWarpFileVariant);
    specific.settings->SetStringVal(
        480, CEkString(writeDescription("eyes68.xml", kEyeLenses68).c_str()));
    const EkRgbaImage warped = render(specific);
    EXPECT_GT(gapAround(warped, kLeftEyeX), 10.2f);
    EXPECT_GT(gapAround(warped, kRightEyeX), 10.2f);
    EXPECT_TRUE(specific.warpContext->controlPoints(2, kEkWarpFileVariant));

    specific.settings->SetStringVal(480, CEkString());
    EXPECT_EQ(render(specific), m_grid);
    EXPECT_FALSE(specific.warpContext->controlPoints(2, kEkWarpFileVariant));
}

// Changing the process layout clears the item store; the parts' files are
// forgotten with it and load again, so a part keeps its own warp after the
// layout comes back.
TEST_F(EkFaceWarpEffectsTest, PartFilesLoadAgainAfterTheStoreIsCleared)
{
    SWarp specific = warp("specific warp");
    specificTypes(specific, 2, 4);
    specific.settings->SetFloatVal(140, 1.0);
    specific.settings->SetIntVal(310, kEkWarpFileVariant);
    specific.settings->SetStringVal(
        480, CEkString(writeDescription("eyes106.xml",
                                        "<warp type='eyeSizeWarp'><controlPoint id='74' op='zoom' "
                                        "trans='(0.7,0.75,0)' ellipse='(0.4,1.5,0)'/></warp>")
                           .c_str()));
    const EkRgbaImage first = render(specific);
    ASSERT_TRUE(specific.warpContext->controlPoints(2, kEkWarpFileVariant));
    EXPECT_GT(gapAround(first, kLeftEyeX), 10.2f);
    EXPECT_FLOAT_EQ(gapAround(first, kRightEyeX), 10.0f) << "only the left eye has a lens";

    specificTypes(specific, 2, 5);
    EXPECT_EQ(render(specific), m_grid) << "a layout without points";
    specificTypes(specific, 2, 4);
    EXPECT_EQ(render(specific), first);
}

// A general warp applies its own description file's control point; a file
// typed for another kind or broken gives it nothing to draw.
TEST_F(EkFaceWarpEffectsTest, GeneralWarpBendsTheGridAboutItsControlPoint)
{
    using Desc = CEkGeneralWarpEffectDesc;
    const std::string push =
        writeDescription("push.xml", "<warp type='general'><controlPoint id='74' op='distortion' "
                                     "trans='(0.6,0,0)' ellipse='(0.6,1,0)'/></warp>");
    for (bool uncached : {false, true}) {
        SWarp general = warp("general warp");
        general.settings->SetBooleanVal(Desc::ParamNoWarpInfoCache, uncached);
        general.settings->SetStringVal(Desc::ParamDescriptionFile, CEkString(push.c_str()));
        const EkRgbaImage bent = render(general);
        EXPECT_NE(bent, m_grid) << uncached;
        EXPECT_NE(darkColumns(bent, kEyeY + 2), darkColumns(m_grid, kEyeY + 2)) << uncached;
        expectRowsUnchanged(bent, m_grid, 0, 25, "far above");
        general.settings->SetFloatVal(Desc::ParamWarpDegree, -1.0);
        EXPECT_NE(render(general), bent) << "the other way";
    }
    const std::string other = writeDescription(
        "other.xml", "<warp type='noseWidthWarp'><controlPoint id='74' op='distortion' "
                     "trans='(0.6,0,0)' ellipse='(0.6,1,0)'/></warp>");
    const std::string broken = writeDescription("broken.xml", "<warp><controlPoint id='7");
    for (const std::string& path : {other, broken, std::string("/nonexistent/warp.xml")}) {
        SWarp general = warp("general warp");
        general.settings->SetStringVal(Desc::ParamDescriptionFile, CEkString(path.c_str()));
        EXPECT_EQ(render(general), m_grid) << path;
    }
}

// The tables against their transcription; the irregular sets are kept.
TEST(EkSpecificWarpTables, MatchTheirTranscription)
{
    std::ifstream file(std::string(EkBuildPath("EK_WARP_EFFECT_SCRIPTS")) +
                       "/EkSpecificWarpTables.txt");
    ASSERT_TRUE(file);
    size_t count = 0;
    const SEkBuiltinWarpItem* items = EkBuiltinWarpItems(&count);
    size_t row = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        ASSERT_LT(row, count);
        std::istringstream values(line);
        int64_t part, variant, id, op;
        values >> part >> variant >> id >> op;
        const SEkBuiltinWarpItem& item = items[row];
        EXPECT_EQ(int64_t(item.part), part) << "row " << row;
        EXPECT_EQ(item.variant, variant) << "row " << row;
        EXPECT_EQ(item.id, id) << "row " << row;
        EXPECT_EQ(item.op, op) << "row " << row;
        for (const float* triple : {item.bias, item.trans, item.ellipse})
            for (int i = 0; i < 3; ++i) {
                float expected = 0.0f;
                values >> expected;
                EXPECT_FLOAT_EQ(triple[i], expected) << "row " << row;
            }
        ++row;
    }
    EXPECT_EQ(row, count);
}

TEST_F(EkFaceWarpEffectsTest, BuiltinTablesLoadForTheHundredAndSixPointLayoutOnly)
{
    SWarp specific = warp("specific warp");
    specificTypes(specific, 2, 4);
    specific.settings->SetFloatVal(170, 1.0);
    render(specific);
    const CEkWarpEffectContext& context = *specific.warpContext;
    ASSERT_TRUE(context.controlPoints(16, 2));
    const std::vector<SEkWarpControlPoint>& faceLength2 = *context.controlPoints(16, 2);
    ASSERT_EQ(faceLength2.size(), 8u);
    EXPECT_EQ(std::count_if(faceLength2.begin(), faceLength2.end(),
                            [](const SEkWarpControlPoint& p) { return p.id == 27; }),
              3);
    ASSERT_TRUE(context.controlPoints(8192, 1));
    EXPECT_EQ(context.controlPoints(8192, 1)->at(1).id, 50);
    EXPECT_EQ(context.controlPoints(8192, 2)->at(1).id, 51);
    EXPECT_EQ(context.controlPoints(524288, 0)->at(0).op, EkWarpOpZoom);
    EXPECT_EQ(context.controlPoints(2, 1)->at(0).kind, 2u);

    specificTypes(specific, 2, 2);
    render(specific);
    EXPECT_FALSE(context.controlPoints(16, 2));
    EXPECT_FALSE(context.controlPoints(2, 0));
}

} // namespace
