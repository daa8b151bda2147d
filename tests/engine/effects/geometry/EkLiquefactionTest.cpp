// "liquefaction": where each pixel samples, read from a picture of texel
// coordinates, against the radial maps in closed form.
#include "engine/effects/geometry/EkLiquefaction.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

#include <optional>

namespace {

struct SLiquefy {
    const char* type;
    double x, y, radius;
};

// The texture coordinate the pixel at texture coordinate (u, v) samples, in
// frame heights about the point; k = height / width.
std::array<double, 2> sampledCoordinate(const SLiquefy& l, double k, double u, double v)
{
    const double qx = (u - l.x) / k, qy = v - l.y;
    const double length = std::hypot(qx, qy);
    const double r = l.radius, a = 2.0 * (1.0 - r);
    const bool in = CEkString(l.type).compare(CEkLatin1String("in"), CaseInsensitive) == 0;
    if (length == 0.0)
        return {l.x, l.y};
    if (!in && std::fabs(a - r) < 1e-6)
        return {u, v};
    const double m = in ? (length + 2 * r) / (a + 2 * r) * a : (length - r) * a / (a - r);
    return {l.x + qx / length * m * k, l.y + qy / length * m};
}

class EkLiquefactionTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* liquefy(IEkVideoEffect* of, const SLiquefy& l)
    {
        IEkEffectSettings* values = settings(of);
        values->SetFloatVal(CEkLiquefactionDesc::ParamPointX, l.x);
        values->SetFloatVal(CEkLiquefactionDesc::ParamPointY, l.y);
        values->SetFloatVal(CEkLiquefactionDesc::ParamRadius, l.radius);
        values->SetStringVal(CEkLiquefactionDesc::ParamType, CEkString(l.type));
        return values;
    }

    // For each output pixel (picture order), the texel (column, texture row)
    // it shows, read from the coordinate picture.
    std::vector<std::array<int32_t, 2>> sampledTexels(IEkVideoEffect* of, const SLiquefy& l,
                                                      int32_t width, int32_t height,
                                                      int32_t format, bool bottomUp)
    {
        const EkRgbaImage result = renderPicture(of, liquefy(of, l), EkCoordinatePicture(width, height),
                                                 width, height, format, bottomUp);
        std::vector<std::array<int32_t, 2>> texels;
        for (size_t i = 0; i < result.size(); i += 4) {
            EXPECT_TRUE(std::isfinite(result[i]) && std::isfinite(result[i + 1])) << i / 4;
            const int32_t row = int32_t(std::floor(result[i + 1] * float(height)));
            texels.push_back({int32_t(std::floor(result[i] * float(width))),
                              bottomUp ? height - 1 - row : row});
        }
        return texels;
    }
};

TEST_F(EkLiquefactionTest, OnlyInAndOutInAnyCaseChangeTheFrame)
{
    IEkVideoEffect* effect = this->effect("liquefaction");
    for (const auto& [type, passes] : {std::pair{"", true}, {"in", false}, {"OUT", false},
                                       {"In", false}, {"inward", true}, {"sideways", true}})
        EXPECT_EQ(identity(effect, liquefy(effect, {type, 0.5, 0.5, 0.25})), passes) << type;
}

TEST_F(EkLiquefactionTest, PixelsSampleWhereTheRadialMapsSay)
{
    IEkVideoEffect* effect = this->effect("liquefaction");
    // 16:9, so that the horizontal offsets are rescaled by 0.5625.
    const int32_t width = 64, height = 36;
    const SLiquefy cases[] = {
        {"out", 0.5, 0.5, 0.25},
        {"in", 0.5, 0.5, 0.25},
        {"OUT", 0.3, 0.7, 0.1},
        {"In", 0.2, 0.4, 0.6},
        // Outside the frame: the middle row's pixel 1.5 heights away samples itself.
        {"out", 1.3359375, 0.5, 0.25},
        // At radius 2/3 "out" has no map: the frame stays as it is.
        {"out", 0.5, 0.5, 2.0 / 3.0},
    };
    for (const SLiquefy& l : cases)
        for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
            for (const bool bottomUp : {true, false}) {
                const auto texels = sampledTexels(effect, l, width, height, format, bottomUp);
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x) {
                        const double v = (bottomUp ? double(height - 1 - y) : double(y)) + 0.5;
                        const auto c = sampledCoordinate(l, double(height) / width,
                                                         (x + 0.5) / width, v / height);
                        const int32_t column = std::clamp(int32_t(std::floor(c[0] * width)), 0, width - 1);
                        const int32_t row = std::clamp(int32_t(std::floor(c[1] * height)), 0, height - 1);
                        const auto& got = texels[size_t(y) * width + size_t(x)];
                        // A sample on a texel's edge may fall either side.
                        ASSERT_LE(std::abs(got[0] - column), 1)
                            << l.type << " " << l.x << "," << l.y << " r " << l.radius << " pixel "
                            << x << "," << y << " format " << format << " bottom-up " << bottomUp;
                        ASSERT_LE(std::abs(got[1] - row), 1)
                            << l.type << " " << l.x << "," << l.y << " r " << l.radius << " pixel "
                            << x << "," << y << " format " << format << " bottom-up " << bottomUp;
                    }
            }
}

TEST_F(EkLiquefactionTest, PartsOfTheMapsTheirFormulasName)
{
    const double k = 0.5625; // a 1920 x 1080 frame
    const SLiquefy out{"out", 0.5, 0.5, 0.25}, in{"in", 0.5, 0.5, 0.25};
    // "out": 1.5 heights stay, 0.25 goes to the centre; "in": 0.5 goes to 0.75.
    const auto stays = sampledCoordinate(out, k, 0.5 + 1.5 * k, 0.5);
    EXPECT_NEAR(stays[0], 0.5 + 1.5 * k, 1e-12);
    const auto centre = sampledCoordinate(out, k, 0.5, 0.75);
    EXPECT_NEAR(centre[0], 0.5, 1e-12);
    EXPECT_NEAR(centre[1], 0.5, 1e-12);
    const auto pulled = sampledCoordinate(in, k, 0.5 + 0.5 * k, 0.5);
    EXPECT_NEAR(pulled[0], 0.5 + 0.75 * k, 1e-12);
}

TEST_F(EkLiquefactionTest, ThePointItselfShowsTheCentre)
{
    IEkVideoEffect* effect = this->effect("liquefaction");
    // Power-of-two sizes put the point exactly on pixel (32, 16)'s centre.
    const int32_t width = 64, height = 32;
    const SLiquefy l{"out", 32.5 / 64.0, 16.5 / 32.0, 0.25};
    const auto texels = sampledTexels(effect, l, width, height, kEkHalfFrame, false);
    EXPECT_EQ(texels[16 * size_t(width) + 32], (std::array<int32_t, 2>{32, 16}));
}

} // namespace
