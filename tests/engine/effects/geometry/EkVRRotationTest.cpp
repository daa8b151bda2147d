// "vr rotation": equirectangular pans and tilts against ffmpeg's v360 on a
// grid drawn by numpy, the poles and the seam with and without wrapping.
#include "engine/effects/geometry/EkVRRotation.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"
#include "tests/support/EkTestFolders.h"

#include <fstream>

namespace {

// Turns equirectangular pictures with "vr rotation" and checks them against v360, against the
// unturned picture and against coordinates worked out on the CPU. The grid is drawn once in Python
// and goes to v360 as a raw file and to the effect as floats. rotatedCoordinate() repeats the
// mapping with the matrix from CEkVRRotation::rotation, so tests can tell which output pixels
// sample near a pole or the seam.
constexpr int32_t kVRRotationWidth = 768, kVRRotationHeight = 384;

// Meridians and parallels as cosine waves, periodic across the seam and gentle
// enough (under 4 codes a pixel) that v360's placement of texel centres, which
// puts the first and last columns on the seam itself, stays within 2 codes of
// ours.
std::string gridBytes()
{
    // The script repeats the size constants as plain numbers, as does the ffmpeg command, so they
    // must change together. Red has six periods across the width and looks the same after a half
    // turn; blue has one period and changes sign, so it is what shows a yaw of 180.
    const char* script = R"(
import sys, numpy as np
w, h = 768, 384
u, v = np.meshgrid((np.arange(w) + 0.5) / w, (np.arange(h) + 0.5) / h)
picture = np.stack([0.5 + 0.3 * np.cos(2 * np.pi * 6 * u), 0.5 + 0.3 * np.cos(2 * np.pi * 3 * v),
                    0.5 + 0.3 * np.sin(2 * np.pi * u) * np.sin(np.pi * v), np.ones_like(u)], -1)
sys.stdout.buffer.write(np.floor(picture * 255 + 0.5).astype(np.uint8).tobytes())
)";
    return EkReadCommandOutput(EkPythonCommand(script));
}

EkRgbaImage toPicture(const std::string& bytes)
{
    EkRgbaImage pixels;
    for (char byte : bytes)
        pixels.push_back(uint8_t(byte) / 255.0f);
    return pixels;
}

// Where the output pixel's direction lands in the input, in texture units.
std::array<float, 2> rotatedCoordinate(const std::array<float, 9>& m, float u, float v)
{
    const double pi = 3.14159265358979;
    // v = 1 gives theta 0, the direction straight up, and v = 0.5 is the horizon. The picture's
    // centre looks along negative z.
    const double phi = (1 - u) * 2 * pi, theta = (1 - v) * pi;
    const double p[3] = {std::sin(theta) * std::sin(phi), std::cos(theta),
                         std::sin(theta) * std::cos(phi)};
    double q[3];
    // Each component of q is the dot product of p with three consecutive matrix elements; reading
    // the matrix the other way would apply the inverse turn.
    for (int column = 0; column < 3; ++column)
        q[column] = p[0] * m[size_t(column * 3)] + p[1] * m[size_t(column * 3 + 1)] +
                    p[2] * m[size_t(column * 3 + 2)];
    // atan2 over a full turn lies in -0.5 to 0.5. Adding 1 and dropping the whole part wraps it
    // into 0 to 1: -0.25 becomes 0.75, and u is then 0.25.
    const double turned = std::atan2(q[0], q[2]) / (2 * pi) + 1;
    return {float(1 - (turned - std::floor(turned))), float(std::asin(q[1]) / pi + 0.5)};
}

class EkVRRotationTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* turn(IEkVideoEffect* of, double angleX, double angleY)
    {
        IEkEffectSettings* values = settings(of);
        values->SetFloatVal(CEkVRRotationDesc::ParamAngleX, angleX);
        values->SetFloatVal(CEkVRRotationDesc::ParamAngleY, angleY);
        return values;
    }

    EkRgbaImage v360(const std::string& grid, const std::string& options)
    {
        const std::string path = EkTestFolder() + "/grid.rgba";
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before ffmpeg opens it.
        std::ofstream(path, std::ios::binary).write(grid.data(), std::streamsize(grid.size()));
        const auto pictures = EkFfmpegPictures("-f rawvideo -pix_fmt rgba -s 768x384 -i '" + path +
                                                   "' -vf v360=input=e:output=e:" + options,
                                               kVRRotationWidth, kVRRotationHeight);
        // Anything but exactly one picture comes back empty, which the caller checks before it
        // reads pixels.
        return pictures.size() == 1 ? pictures[0] : EkRgbaImage();
    }

    // static_cast checks nothing at run time, so this holds only while the rig's context is of
    // this class.
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_context.get()); }
};

TEST_F(EkVRRotationTest, MayBeMadeWithoutAResourceManager)
{
    IEkVideoEffect* made = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("vr rotation", nullptr, true, &made), EkOk);
    made->Release();
    // "mosaic" is the counterexample: doing without a manager depends on the effect and is not a
    // general rule.
    EXPECT_EQ(EkCreateVideoEffect("mosaic", nullptr, true, &made), EkErrNullPointer);
}

TEST_F(EkVRRotationTest, PansAndTiltsAsV360AwayFromTheSeam)
{
    // The local variable hides the method of the same name, hence this->.
    IEkVideoEffect* effect = this->effect("vr rotation");
    const std::string grid = gridBytes();
    // A failed script gives short or empty output and stops here, before the grid is indexed as
    // 768 * 384 pixels of four bytes.
    ASSERT_EQ(grid.size(), size_t(kVRRotationWidth) * kVRRotationHeight * 4);
    const EkRgbaImage source = toPicture(grid);
    // v360 turns the camera the other way about the vertical axis.
    const struct {
        float angleX, angleY;
        const char* options;
    } cases[] = {
        {180.0f, 0.0f, "yaw=180"},
        {40.0f, 20.0f, "yaw=-40:pitch=20"},
        {-75.0f, -35.0f, "yaw=75:pitch=-35"},
    };
    for (const auto& c : cases) {
        const EkRgbaImage expected = v360(grid, c.options);
        ASSERT_FALSE(expected.empty()) << c.options;
        const EkRgbaImage result =
            renderPicture(effect, turn(effect, c.angleX, c.angleY), source, kVRRotationWidth,
                          kVRRotationHeight, kEkByteFrame, true);
        // The matrix only decides which pixels are compared; the expected colours come from v360
        // alone.
        const auto m = CEkVRRotation::rotation(c.angleX, c.angleY);
        int32_t compared = 0;
        for (int32_t y = 0; y < kVRRotationHeight; ++y)
            for (int32_t x = 0; x < kVRRotationWidth; ++x) {
                // The output is drawn bottom row first: v runs up the picture.
                const auto at = rotatedCoordinate(m, (x + 0.5f) / kVRRotationWidth,
                                                  1.0f - (y + 0.5f) / kVRRotationHeight);
                // In input units this drops about 15 columns on each side of the seam and 7 rows
                // at each pole, where the two samplers may treat the edges differently.
                const float margin = 0.02f;
                if (at[0] < margin || at[0] > 1 - margin || at[1] < margin || at[1] > 1 - margin)
                    continue;
                ++compared;
                for (int32_t channel = 0; channel < 3; ++channel)
                    ASSERT_NEAR(EkPixelAt(result, kVRRotationWidth, x, y)[channel] * 255.0f,
                                EkPixelAt(expected, kVRRotationWidth, x, y)[channel] * 255.0f, 3.0f)
                        << c.options << " pixel " << x << ", " << y << " channel " << channel;
            }
        // More than 235929 of the 294912 pixels must have been compared, so the margin cannot
        // quietly empty the test.
        EXPECT_GT(compared, kVRRotationWidth * kVRRotationHeight * 8 / 10) << c.options;
    }
}

TEST_F(EkVRRotationTest, AFullTurnIsNoTurnInBothFormatsAndRowOrders)
{
    IEkVideoEffect* effect = this->effect("vr rotation");
    const int32_t width = 64, height = 32;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        for (const bool bottomUp : {true, false}) {
            const std::string what =
                "format " + std::to_string(format) + (bottomUp ? " bottom-up" : " top-down");
            // The unturned render is first held against the stored source and then serves as the
            // reference for the full turns.
            const EkRgbaImage none =
                renderPicture(effect, turn(effect, 0, 0), source, width, height, format, bottomUp);
            EkExpectCodesWithin(none, stored(source, width, height, format), 1.0f, 1.0f, false,
                                what + ", no turn");
            EkExpectCodesWithin(renderPicture(effect, turn(effect, 360, 0), source, width, height,
                                              format, bottomUp),
                                none, 1.0f, 1.0f, false, what + ", 360");
            // Two turns backwards with a tilt of a millionth of a degree: neither may move the
            // picture by more than a code.
            EkExpectCodesWithin(renderPicture(effect, turn(effect, -720, 1e-6), source, width,
                                              height, format, bottomUp),
                                none, 1.0f, 1.0f, false, what + ", -720");
        }
}

TEST_F(EkVRRotationTest, TiltingNinetyDegreesShowsThePoleAtTheCentre)
{
    IEkVideoEffect* effect = this->effect("vr rotation");
    const int32_t width = 64, height = 32;
    for (const bool bottomUp : {true, false}) {
        const EkRgbaImage result = renderPicture(effect, turn(effect, 0, 90),
                                                 EkCoordinatePicture(width, height), width, height,
                                                 kEkHalfFrame, bottomUp);
        // v' = 1: the texture's last row, the picture's top row when bottom-up.
        const int32_t row = int32_t(std::floor(EkPixelAt(result, width, 32, 16)[1] * height));
        EXPECT_EQ(row, bottomUp ? 0 : height - 1) << (bottomUp ? "bottom-up" : "top-down");
    }
}

TEST_F(EkVRRotationTest, TheSeamWrapsOnlyWhereTheDeviceRepeatsAnySize)
{
    const int32_t width = 64, height = 32;
    // Half a texel past a half turn: one column of the middle row samples the seam.
    const float angleX = 180.0f + 180.0f / float(width);
    const auto m = CEkVRRotation::rotation(angleX, 0);
    int32_t seam = 0;
    float closest = 1.0f;
    for (int32_t x = 0; x < width; ++x) {
        const float u = rotatedCoordinate(m, (x + 0.5f) / width, 0.5f / height + 0.5f)[0];
        // The distance is taken from either end, since u = 0.001 and u = 0.999 are equally close
        // to the seam.
        const float distance = std::min(u, 1.0f - u);
        if (distance < closest) {
            closest = distance;
            seam = x;
        }
    }
    // The sample must lie almost exactly on the seam, or the two edge columns would not weigh
    // equally below.
    ASSERT_LT(closest, 0.01f / width);
    const EkRgbaImage coordinates = EkCoordinatePicture(width, height);
    for (const bool masked : {false, true}) {
        // The mask is set before the effect is made and lifted straight after the render, ahead of
        // the checks, so it cannot outlast this pass.
        oglContext()->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, masked);
        IEkVideoEffect* effect = this->effect("vr rotation");
        const EkRgbaImage result = renderPicture(effect, turn(effect, angleX, 0), coordinates,
                                                 width, height, kEkHalfFrame, true);
        oglContext()->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, false);
        const float red = EkPixelAt(result, width, seam, height / 2)[0];
        // Repeating blends the edge columns, 0.5 / 64 and 63.5 / 64, into 0.5. With the feature
        // masked only one of them is read, so red stays within 1 / 64 of either end.
        if (masked)
            EXPECT_TRUE(red < 1.0f / width || red > 1.0f - 1.0f / width)
                << "an edge column, not " << red;
        else
            EXPECT_NEAR(red, 0.5f, 0.02f) << "both edge columns";
    }
}

} // namespace
