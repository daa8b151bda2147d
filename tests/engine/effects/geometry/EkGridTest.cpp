// "grid": the meshes of the three modes, the pass-through without texture
// reads in the vertex stage, flat lines and points against numpy's
// projection in both formats and row orders, and a mesh that follows the
// mode, the output's size and the input's orientation.
#include "engine/effects/geometry/EkGrid.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/geometry/EkLensEffectRig.h"

namespace {

// Number of the context feature the tests mask to make vertex texture reads look unsupported.
constexpr int32_t kVertexTextureFetch = 31;

class EkGridTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("grid");
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion, so the mask doesn't outlive the test that
        // set it. It is lifted before the base class takes down what it set up.
        oglContext()->SetFeatureMaskedForTesting(kVertexTextureFetch, false);
        EkWarpEffectTest::TearDown();
    }

    // The settings are made for m_effect, so another instance needs its own. The default amplitude
    // of 0 keeps the mesh flat, which is what the projection test relies on.
    IEkEffectSettings* grid(int32_t mode, float amplitude = 0)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetMenuVal(CEkGridDesc::ParamMode, uint32_t(mode));
        values->SetFloatVal(CEkGridDesc::ParamAmplitude, amplitude);
        return values;
    }

    // The cast is unchecked: it holds only while the rig runs on the OpenGL context.
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_context.get()); }

    IEkVideoEffect* m_effect = nullptr;
};

// Whether a pixel within one of (x, y) in `picture` is drawn and, when
// `color` is given, holds it within 2 codes.
bool drawnNear(const EkRgbaImage& picture, int32_t width, int32_t height, int32_t x, int32_t y,
               const float* color)
{
    // Looks at the pixel and its eight neighbours, since two rasterisers may place the same line
    // one pixel apart.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            const float* pixel = EkPixelAt(picture, width, nx, ny);
            // Zero alpha marks a pixel that no line or point reached.
            if (pixel[3] == 0.0f)
                continue;
            if (!color)
                return true;
            // All four channels must match on the same neighbour; channels that fit on different
            // neighbours don't count.
            bool close = true;
            for (int32_t c = 0; c < 4; ++c)
                close = close && std::fabs(pixel[c] - color[c]) * 255.0f <= 2.0f;
            if (close)
                return true;
        }
    return false;
}

TEST_F(EkGridTest, MeshesOfTheThreeModes)
{
    // Mode 0 has 99 x 99 cells in any shape of frame. Its 100 rows of 99 segments and 100 columns
    // of 99 segments take two indices each, 39600 in all. Modes 1 and 2 give the long side 249
    // cells and the short side its share: 249 * 1080 / 1920 is 140.06, so 140. They join points
    // along the rows only, hence 141 * 249 * 2.
    const struct {
        int32_t mode, width, height, columns, rows;
        size_t indices;
    } cases[] = {
        {0, 1920, 1080, 99, 99, 39600},
        {0, 1080, 1920, 99, 99, 39600},
        {1, 1920, 1080, 249, 140, 141 * 249 * 2},
        {1, 1080, 1920, 140, 249, 250 * 140 * 2},
        {2, 1920, 1080, 249, 140, 141 * 249 * 2},
        {1, 500, 500, 249, 249, 250 * 249 * 2},
        // Far from square, the short side keeps one spacing.
        {1, 1, 1920, 1, 249, 250 * 2},
        {2, 1, 1, 249, 249, 250 * 249 * 2},
    };
    for (const auto& c : cases) {
        const CEkGrid::SMesh mesh = CEkGrid::mesh(c.mode, c.width, c.height, false);
        const std::string what = "mode " + std::to_string(c.mode) + " at " +
                                 std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(mesh.columns, c.columns) << what;
        EXPECT_EQ(mesh.rows, c.rows) << what;
        // Five floats per vertex: the first two are the position and the last two the texture
        // coordinates, as the checks further down read them.
        EXPECT_EQ(mesh.vertices.size(), size_t((c.columns + 1) * (c.rows + 1) * 5)) << what;
        EXPECT_EQ(mesh.indices.size(), c.indices) << what;
        // An index at or past the vertex count would make the draw read beyond the buffer.
        EXPECT_LT(*std::max_element(mesh.indices.begin(), mesh.indices.end()),
                  (c.columns + 1) * (c.rows + 1))
            << what;
    }
    // Row i, column j at (2j / cols - 1, 1 - 2i / rows); a flip turns v over.
    const CEkGrid::SMesh plain = CEkGrid::mesh(0, 8, 8, false);
    const CEkGrid::SMesh flipped = CEkGrid::mesh(0, 8, 8, true);
    // Row 3, column 7 of a mesh with 100 vertices to a row is vertex 307, so its floats start at
    // 1535. Row and column differ so that swapped axes would be noticed.
    const size_t vertex = size_t(3 * 100 + 7) * 5;
    EXPECT_FLOAT_EQ(plain.vertices[vertex], 2.0f * 7 / 99 - 1);
    EXPECT_FLOAT_EQ(plain.vertices[vertex + 1], 1 - 2.0f * 3 / 99);
    EXPECT_FLOAT_EQ(plain.vertices[vertex + 3], (plain.vertices[vertex] + 1) * 0.5f);
    EXPECT_FLOAT_EQ(flipped.vertices[vertex + 4], 1 - plain.vertices[vertex + 4]);
    // Mode 0 also joins each column from row to row.
    EXPECT_EQ(plain.indices[2], 0);
    // The second segment runs from vertex 0 to vertex 100, the one just below it in the next row.
    EXPECT_EQ(plain.indices[3], 100);
}

TEST_F(EkGridTest, PassesTheFrameThroughWithoutTextureReadsInTheVertexStage)
{
    // Even a flat grid is not a pass-through as long as the vertex stage can read textures,
    // because it still draws lines instead of the picture.
    EXPECT_FALSE(identity(m_effect, grid(0)));
    // Masked only after the first check, so the same effect is asked in both states.
    oglContext()->SetFeatureMaskedForTesting(kVertexTextureFetch, true);
    EkLogCapture log;
    EXPECT_TRUE(identity(m_effect, grid(1)));
    EXPECT_TRUE(log.contains("Texture access from vertex shader is not supported!"));
    const EkRgbaImage source = EkTestSourcePicture(24, 16);
    // Mode 2 with amplitude 1 would change the picture plainly if it were drawn, so equality with
    // the stored input shows the frame was passed on.
    EXPECT_EQ(renderPicture(m_effect, grid(2, 1), source, 24, 16, kEkByteFrame, true),
              stored(source, 24, 16, kEkByteFrame));
}

TEST_F(EkGridTest, FlatLinesAndPointsLieWhereNumpyProjectsThemInBothFormatsAndRowOrders)
{
    // Points 2.6 pixels apart in mode 2: 2 x 2 squares that never overlap.
    const int32_t width = 640, height = 360;
    const EkRgbaImage source = EkCoordinatePicture(width, height);
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // The effect and the numpy reference both start from the values the format can hold, so
        // rounding on the way in doesn't count as a difference.
        const EkRgbaImage input = stored(source, width, height, format);
        const std::vector<EkRgbaImage> references = EkLensReferences(
            "grid", input, width, height, {R"({"mode": 0})", R"({"mode": 1})", R"({"mode": 2})"});
        // One reference per mode serves both row orders: the order the rows are stored in must not
        // change the picture.
        for (int32_t mode = 0; mode < 3; ++mode)
            for (const bool bottomUp : {true, false}) {
                const std::string what = "mode " + std::to_string(mode) + " format " +
                                         std::to_string(format) +
                                         (bottomUp ? " bottom-up" : " top-down");
                const EkRgbaImage result =
                    renderPicture(m_effect, grid(mode), input, width, height, format, bottomUp);
                const EkRgbaImage& expected = references[size_t(mode)];
                // Drawn pixels are matched in both directions, so extra and missing ones are both
                // found. The neighbourhood search alone would let every line be a pixel too thick,
                // so the totals are compared as well, to within one percent for lines.
                int32_t drawn = 0, expectedDrawn = 0;
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x) {
                        const float* pixel = EkPixelAt(result, width, x, y);
                        const float* wanted = EkPixelAt(expected, width, x, y);
                        if (pixel[3] != 0.0f) {
                            ++drawn;
                            // Checks the colour too, while the opposite check below asks only that
                            // something was drawn nearby.
                            ASSERT_TRUE(drawnNear(expected, width, height, x, y, pixel))
                                << what << ": drawn at " << x << ", " << y;
                        }
                        else {
                            // Alpha is known to be zero here; colour left in such a pixel would
                            // still add light when premultiplied frames are blended.
                            for (int32_t c = 0; c < 3; ++c)
                                ASSERT_EQ(pixel[c], 0.0f) << what << ": " << x << ", " << y;
                        }
                        if (wanted[3] != 0.0f) {
                            ++expectedDrawn;
                            ASSERT_TRUE(drawnNear(result, width, height, x, y, nullptr))
                                << what << ": missing at " << x << ", " << y;
                        }
                    }
                // Points are 2 x 2: the same count as numpy's squares.
                if (mode == 2)
                    EXPECT_EQ(drawn, expectedDrawn) << what;
                else
                    EXPECT_NEAR(drawn, expectedDrawn, expectedDrawn / 100) << what;
            }
    }
}

// One effect renders a row of differing frames, and each result must equal that of an effect with
// no history. A mesh kept too long shows up as a difference.
TEST_F(EkGridTest, TheMeshFollowsTheModeTheOutputsSizeAndTheInputsOrientation)
{
    const EkRgbaImage wide = EkSmoothSourcePicture(320, 180);
    const EkRgbaImage tall = EkSmoothSourcePicture(180, 320);
    // The order matters, since each frame changes something from the one before: first the size,
    // then the row order, then the mode, then all three, and last the row order alone.
    const struct {
        int32_t mode;
        const EkRgbaImage* picture;
        int32_t width, height;
        bool bottomUp;
    } frames[] = {
        {1, &wide, 320, 180, true},  {1, &tall, 180, 320, true}, {1, &tall, 180, 320, false},
        {2, &tall, 180, 320, false}, {0, &wide, 320, 180, true}, {0, &wide, 320, 180, false},
    };
    for (const auto& f : frames) {
        const EkRgbaImage kept = renderPicture(m_effect, grid(f.mode, 1.5f), *f.picture, f.width,
                                               f.height, kEkByteFrame, f.bottomUp);
        IEkVideoEffect* fresh = effect("grid");
        // Made from the new effect, because grid() would make settings for m_effect.
        IEkEffectSettings* values = settings(fresh);
        values->SetMenuVal(CEkGridDesc::ParamMode, uint32_t(f.mode));
        values->SetFloatVal(CEkGridDesc::ParamAmplitude, 1.5);
        EXPECT_EQ(kept, renderPicture(fresh, values, *f.picture, f.width, f.height, kEkByteFrame,
                                      f.bottomUp))
            << "mode " << f.mode << " at " << f.width << " x " << f.height
            << (f.bottomUp ? " bottom-up" : " top-down");
    }
}

TEST_F(EkGridTest, FramesOfTheSameModeCreateNoGpuObjects)
{
    const EkRgbaImage source = EkSmoothSourcePicture(64, 48);
    IEkVideoFrame* input = gpuFrame(kEkByteFrame, {64, 48, 0, 0}, source, true);
    IEkVideoFrame* output = gpuFrame(kEkByteFrame, {64, 48, 0, 0});
    IEkEffectSettings* values = grid(1, 1);
    // The first render may create the mesh and other objects, so it stays outside the count.
    ASSERT_EQ(m_effect->Render(&input, 1, output, values, nullptr, 0), EkOk);
    // Counts what is alive, not what was created: one object left behind per frame would end 20
    // higher.
    const size_t live = m_context->GetLiveResourceCount();
    for (int32_t frame = 0; frame < 20; ++frame)
        ASSERT_EQ(m_effect->Render(&input, 1, output, values, nullptr, 0), EkOk);
    EXPECT_EQ(m_context->GetLiveResourceCount(), live);
}

} // namespace
