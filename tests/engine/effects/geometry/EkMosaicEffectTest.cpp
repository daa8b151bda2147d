// "mosaic": square cells averaging their corners, exact against numpy.
#include "engine/effects/geometry/EkMosaicEffect.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

namespace {

class EkMosaicEffectTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* withUnit(IEkVideoEffect* of, double unit)
    {
        IEkEffectSettings* values = settings(of);
        values->SetFloatVal(CEkMosaicEffectDesc::ParamUnitSize, unit);
        return values;
    }

    // The units' pictures in both row orders against numpy, exactly: the
    // average of two stored values is itself rounded to the format.
    void expectAsNumpy(IEkVideoEffect* of, std::vector<double> units, const EkRgbaImage& source,
                       int32_t width, int32_t height, int32_t format)
    {
        std::vector<SEkNumpyCase> cases;
        for (const double unit : units)
            for (const bool bottomUp : {true, false})
                cases.push_back({"{\"unit\": " + std::to_string(unit) + ", \"bottomUp\": " +
                                     EkJsonBool(bottomUp) + "}",
                                 "unit " + std::to_string(unit) + " at " + std::to_string(width) +
                                     "x" + std::to_string(height) + " format " +
                                     std::to_string(format) + (bottomUp ? " bottom-up" : ""),
                                 [=] {
                                     return renderPicture(of, withUnit(of, unit), source, width,
                                                          height, format, bottomUp);
                                 }});
        EkExpectCasesAsNumpy("mosaic", stored(source, width, height, format), width, height,
                             format, cases, 0.51f, 0.51f);
    }
};

TEST_F(EkMosaicEffectTest, UnitZeroPassesTheFrameThrough)
{
    IEkVideoEffect* effect = this->effect("mosaic");
    for (const auto& [unit, passes] : {std::pair{0.0, true}, {1e-5, true}, {0.05, false}})
        EXPECT_EQ(identity(effect, withUnit(effect, unit)), passes) << unit;
}

TEST_F(EkMosaicEffectTest, CellsOfNinetySixPixelsOnFullHd)
{
    IEkVideoEffect* effect = this->effect("mosaic");
    const int32_t width = 1920, height = 1080;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    ASSERT_FALSE(source.empty());
    expectAsNumpy(effect, {0.05}, source, width, height, kEkByteFrame);
    // 20 columns of cells and 11.25 rows: every cell is one colour, and the
    // last row, a quarter cell, is cut by the edge.
    const EkRgbaImage result =
        renderPicture(effect, withUnit(effect, 0.05), source, width, height, kEkByteFrame, false);
    for (int32_t y = 0; y < height; y += 7)
        for (int32_t x = 0; x < width; x += 5) {
            const float* first = EkPixelAt(result, width, x / 96 * 96, y / 96 * 96);
            const float* pixel = EkPixelAt(result, width, x, y);
            ASSERT_TRUE(std::equal(pixel, pixel + 4, first)) << x << ", " << y;
        }
}

TEST_F(EkMosaicEffectTest, SmallFramesInBothFormatsAndRowOrders)
{
    IEkVideoEffect* effect = this->effect("mosaic");
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    // 1 makes one cell taller than the frame: the corner texel and the far
    // corner clamped into the frame.
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        expectAsNumpy(effect, {0.1, 0.37, 1.0}, source, width, height, format);
}

TEST_F(EkMosaicEffectTest, PixelsOnCellBoundariesShowTheInput)
{
    IEkVideoEffect* effect = this->effect("mosaic");
    // Cells of half a pixel put every pixel centre on a boundary.
    const int32_t width = 4, height = 4;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    EXPECT_EQ(renderPicture(effect, withUnit(effect, 0.125), source, width, height, kEkByteFrame,
                            true),
              stored(source, width, height, kEkByteFrame));
}

} // namespace
