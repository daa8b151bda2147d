// "multi shots": the crop windows of the shot counts and the tiles exactly
// as numpy draws them, in both formats and row orders.
#include "engine/effects/geometry/EkMultiShots.h"
#include "tests/engine/effects/geometry/EkLensEffectRig.h"

namespace {

// The fixture renders one effect instance with different settings, so a test changes the shot
// counts and formats but not the effect under test.
class EkMultiShotsTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("multi shots");
    }

    IEkEffectSettings* shots(int32_t columns, int32_t rows)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetIntVal(CEkMultiShotsDesc::ParamHorizontalShotCount, columns);
        values->SetIntVal(CEkMultiShotsDesc::ParamVerticalShotCount, rows);
        return values;
    }

    IEkVideoEffect* m_effect = nullptr;
};

TEST_F(EkMultiShotsTest, MayBeMadeWithoutAResourceManager)
{
    // Creation gets a null second argument here and must still return EkOk. The name is streamed
    // into the failure so that it shows which effect refused, and Release gives back the reference
    // that creation handed out.
    for (const char* name : {"multi shots", "line"}) {
        IEkVideoEffect* made = nullptr;
        ASSERT_EQ(EkCreateVideoEffect(name, nullptr, true, &made), EkOk) << name;
        made->Release();
    }
}

TEST_F(EkMultiShotsTest, CropsTheCentreToTheCellsShape)
{
    // The window is the largest centred part of the input, in fractions, with the shape of one
    // cell. For 2 x 3 a cell is 1/2 wide and 1/3 high; scaled by 2 it spans the full width and 2/3
    // of the height, so it runs from 1/6 to 5/6. Equal counts keep the frame's shape and crop
    // nothing.
    const struct {
        int32_t columns, rows;
        float top, bottom, left, right;
    } cases[] = {
        {1, 1, 0, 1, 0, 1},
        {1, 3, 0.33333f, 0.66667f, 0, 1},
        {3, 1, 0, 1, 0.33333f, 0.66667f},
        {2, 3, 0.16667f, 0.83333f, 0, 1},
        {3, 3, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const CEkMultiShots::SWindow window = CEkMultiShots::window(c.columns, c.rows);
        const std::string what = std::to_string(c.columns) + " x " + std::to_string(c.rows);
        EXPECT_NEAR(window.top, c.top, 1e-5f) << what;
        EXPECT_NEAR(window.bottom, c.bottom, 1e-5f) << what;
        EXPECT_NEAR(window.left, c.left, 1e-5f) << what;
        EXPECT_NEAR(window.right, c.right, 1e-5f) << what;
    }
    // The 1 x 1 window is the whole input, yet the effect must not report itself as identity; the
    // pass still runs.
    EXPECT_FALSE(identity(m_effect, shots(1, 1)));
}

TEST_F(EkMultiShotsTest, TilesExactlyAsNumpyInBothFormatsAndRowOrders)
{
    // Neither side divides by 3: 98 / 3 is 32.67 and 62 / 3 is 20.67, so with three shots the tile
    // borders fall inside pixels.
    const int32_t width = 98, height = 62;
    const EkRgbaImage source = EkTestSourcePicture(width, height, 0.5f);
    ASSERT_FALSE(source.empty());
    const std::array<int32_t, 2> counts[] = {{1, 1}, {1, 3}, {3, 1}, {2, 3}, {3, 2}, {3, 3}};
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        const EkRgbaImage input = stored(source, width, height, format);
        for (const bool bottomUp : {true, false}) {
            std::vector<std::string> parameters;
            // The four side choices follow each other for each count, so the references of
            // counts[i] start at 4 * i. For {3, 2} at index 4 they are 16 to 19. The lookup below
            // depends on this nesting.
            for (const auto& count : counts)
                for (const char* sides : {"-1, \"sideV\": -1", "-1, \"sideV\": 1",
                                          "1, \"sideV\": -1", "1, \"sideV\": 1"})
                    parameters.push_back(std::string("{\"bottomUp\": ") + EkJsonBool(bottomUp) +
                                         ", \"columns\": " + std::to_string(count[0]) +
                                         ", \"rows\": " + std::to_string(count[1]) +
                                         ", \"sideU\": " + sides + "}");
            const std::vector<EkRgbaImage> references =
                EkLensReferences("multishots", input, width, height, parameters);
            for (size_t i = 0; i < std::size(counts); ++i) {
                const EkRgbaImage result =
                    renderPicture(m_effect, shots(counts[i][0], counts[i][1]), input, width, height,
                                  format, bottomUp);
                // This must be fatal, because the pixel loop reads the reference at the result's
                // offsets and would run past a shorter one.
                ASSERT_EQ(result.size(), references[4 * i].size());
                // Every pixel is exactly one of the texels its sample may take.
                for (size_t p = 0; p < result.size(); p += 4) {
                    // All four channels are compared without tolerance against a single reference,
                    // so a pixel blended from two texels fails.
                    const auto same = [&](size_t side) {
                        const EkRgbaImage& reference = references[4 * i + side];
                        return std::equal(result.begin() + long(p), result.begin() + long(p + 4),
                                          reference.begin() + long(p));
                    };
                    // A sample on the border of two texels may be rounded to either, in u and in
                    // v, which gives the four references. The choice is open for each pixel on its
                    // own, so the whole picture need not match one reference.
                    ASSERT_TRUE(same(0) || same(1) || same(2) || same(3))
                        << counts[i][0] << " x " << counts[i][1] << ", format " << format
                        << (bottomUp ? " bottom-up" : " top-down") << ", pixel " << p / 4;
                }
            }
        }
    }
}

TEST_F(EkMultiShotsTest, OneByOneIsTheInputItself)
{
    const int32_t width = 40, height = 30;
    const EkRgbaImage source = EkTestSourcePicture(width, height);
    // With one shot each output pixel samples its own texel, so the comparison is exact, with no
    // tolerance for filtering.
    for (const bool bottomUp : {true, false})
        EXPECT_EQ(
            renderPicture(m_effect, shots(1, 1), source, width, height, kEkHalfFrame, bottomUp),
            stored(source, width, height, kEkHalfFrame));
}

} // namespace
