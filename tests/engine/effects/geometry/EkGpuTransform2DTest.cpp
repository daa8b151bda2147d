// "gpu_transform2d" against a CPU reference: each output pixel centre is
// mapped back onto the source through the placement, sampled bilinearly at
// texel centres with the wrap asked for, and compared beyond a one-pixel
// band around the picture's edges, where the fading skirt lies.
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"

#include <array>
#include <map>

namespace {

using TransformParam = CEkGpuTransform2DDesc::Param;
constexpr float kPi = 3.14159265358979f;

// One set of parameters, read by both settingsOf() and transformReference(). A parameter missing
// from `floats` is not set on the effect at all, and the reference takes its neutral value
// instead, so the two agree only while the effect's default equals that neutral value.
struct STransformCase {
    const char* name;
    std::map<int32_t, double> floats;
    // 0 clamps, 1 mirrors and 2 repeats, as sampleWrapped() reads it.
    int32_t wrap = 0;
    SEkColor background = {};
    // Anchor and translation then count in half frames instead of pixels.
    bool normalised = false;
    SEkRational sourceAspect = {1, 1};
    // Used for the input and the output alike.
    int32_t format = EK_PIXFMT_TEXTURE_RGBA8;
    float gain = 1.0f;
};

double valueOf(const STransformCase& c, int32_t id, double neutral)
{
    const auto found = c.floats.find(id);
    return found == c.floats.end() ? neutral : found->second;
}

// Bilinear at texel centres on stored rows, with clamp, mirror or repeat.
std::array<float, 4> sampleWrapped(const EkRgbaImage& texels, int32_t width, int32_t height,
                                   float u, float v, int32_t wrap)
{
    // Brings a texel index from outside the picture back into 0 to size - 1.
    const auto index = [wrap](int32_t i, int32_t size) {
        // The remainder of a negative number is negative in C++, hence the added size: for size 4,
        // index -1 gives -1 + 4 = 3, the last texel.
        if (wrap == 2)
            return ((i % size) + size) % size;
        if (wrap == 1) {
            // A mirrored row repeats every two sizes, and the edge texel occurs twice in a row.
            // For size 4, index 4 gives 8 - 1 - 4 = 3, and index -1 becomes 7 and then 0.
            const int32_t period = ((i % (2 * size)) + 2 * size) % (2 * size);
            return period < size ? period : 2 * size - 1 - period;
        }
        return std::clamp(i, 0, size - 1);
    };
    // Texel centres lie at half-integers, so half a texel is taken off: u = 0.5 / width falls
    // exactly on texel 0.
    const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
    // Rounding has to go down, not towards zero. At x = -0.25 floor gives texel -1 with fraction
    // 0.75; a plain cast would give texel 0 and a negative weight.
    const int32_t x0 = int32_t(std::floor(x)), y0 = int32_t(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    std::array<float, 4> out{};
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx) {
            // The four weights sum to 1. Each neighbour is wrapped on its own below, so with
            // repeat a sample at the border mixes texels from opposite edges.
            const float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const size_t i =
                (size_t(index(y0 + dy, height)) * size_t(width) + size_t(index(x0 + dx, width))) *
                4;
            for (size_t ch = 0; ch < 4; ++ch)
                out[ch] += w * texels[i + ch];
        }
    return out;
}

// The reference picture (top row first) and the mask of pixels compared.
struct SReference {
    EkRgbaImage picture;
    // Has one entry per pixel where `picture` has four floats, so a channel index is divided by 4
    // to look it up.
    std::vector<bool> compared;
};

// Works out where the source lands, inverts that map and samples the source for each output pixel.
// Both frames are taken to be width x height, and the map must be invertible: a scale of 0 or a
// tilt of 90 degrees would make det zero.
SReference transformReference(const STransformCase& c, const EkRgbaImage& source, int32_t width,
                              int32_t height, bool bottomUp)
{
    // Pixel aspect stretches the source along x only; canvas units are output pixels, with y
    // pointing up.
    const float aspect = float(c.sourceAspect.num) / float(c.sourceAspect.den);
    // Canvas bounds, both frames centred at the origin.
    const float inHalfW = float(width) * aspect / 2, inHalfH = float(height) / 2;
    // The halves are whole-number divisions, so an odd frame sits slightly off centre: for 321 x
    // 181 the left edge is at -160 and the right at 161, the top at 90 and the bottom at -91.
    const float inLeft = -float(width / 2) * aspect, inTop = float(height / 2);
    const float outLeft = -float(width / 2), outTop = float(height / 2);
    const float sx = float(valueOf(c, TransformParam::ParamScaleX, 1)),
                sy = float(valueOf(c, TransformParam::ParamScaleY, 1));
    const float rz = float(valueOf(c, TransformParam::ParamRotation, 0)) * kPi / 180;
    const float rx = float(valueOf(c, TransformParam::ParamTiltX, 0)) * kPi / 180;
    const float ry = float(valueOf(c, TransformParam::ParamTiltY, 0)) * kPi / 180;
    float ax = float(valueOf(c, TransformParam::ParamAnchorX, 0)),
          ay = float(valueOf(c, TransformParam::ParamAnchorY, 0));
    float tx = float(valueOf(c, TransformParam::ParamTranslationX, 0));
    float ty = float(valueOf(c, TransformParam::ParamTranslationY, 0));
    // A normalised unit is half the frame in stored pixels, so the aspect is divided out again. At
    // width 321 an anchor of 1 becomes 160.5.
    if (c.normalised) {
        ax *= inHalfW / aspect, tx *= inHalfW / aspect, ay *= inHalfH, ty *= inHalfH;
    }
    // Source canvas point to output pixel coordinates (x right, y down).
    const auto forward = [&](float x, float y) {
        // Scaling comes first, measured from the anchor, so that the rotation turns an already
        // scaled picture. With unequal scales the opposite order would skew it.
        float px = (x - ax) * sx, py = (y - ay) * sy;
        // The results go into new variables because both lines need px and py as they were before
        // the turn. With y up, a positive angle turns anticlockwise.
        const float rxp = px * std::cos(rz) - py * std::sin(rz);
        const float ryp = px * std::sin(rz) + py * std::cos(rz);
        // The translation is added after the rotation, so it moves the picture along the output's
        // axes and not along the turned ones.
        px = rxp + ax + tx;
        py = ryp + ay + ty;
        // Clip space, then the tilt about y and x (orthographic).
        float cx = (px - outLeft) / float(width) * 2 - 1,
              cy = (py - (outTop - height)) / height * 2 - 1;
        // The tilts pivot on the centre of the output, not on the anchor. Without a perspective
        // divide they only shrink and shear: 60 degrees about x halves the height, as cos 60 is
        // 0.5.
        const float tiltedX = cx * std::cos(ry);
        const float tiltedY = cy * std::cos(rx) + cx * std::sin(ry) * std::sin(rx);
        return std::array<float, 2>{(tiltedX + 1) / 2 * width, (1 - tiltedY) / 2 * height};
    };
    // Inverted through the affine map the forward one is.
    const auto o = forward(0, 0), ex = forward(1, 0), ey = forward(0, 1);
    const float a11 = ex[0] - o[0], a21 = ex[1] - o[1], a12 = ey[0] - o[0], a22 = ey[1] - o[1];
    const float det = a11 * a22 - a12 * a21;
    const float opacity = float(valueOf(c, TransformParam::ParamOpacity, 1));
    const float textureScaleS = float(valueOf(c, TransformParam::ParamTextureScaleS, 1));
    const float textureScaleT = float(valueOf(c, TransformParam::ParamTextureScaleT, 1));
    // For a bottom-up frame row 0 is the lowest row, so the top-first source is flipped to match
    // what the texture holds.
    const EkRgbaImage stored = bottomUp ? EkFlipRows(source, width) : source;
    // The gain goes into the background's colours only. Texels are used below as stored, so the
    // half-float case with gain 2 expects a brighter background and an unchanged picture.
    const float bg[4] = {c.background.red * c.gain * c.background.alpha,
                         c.background.green * c.gain * c.background.alpha,
                         c.background.blue * c.gain * c.background.alpha, c.background.alpha};
    const bool blend = c.background.red != 0 || c.background.green != 0 || c.background.blue != 0 ||
                       c.background.alpha != 0;
    // Takes an output position back to the picture's own coordinates: s runs from left to right
    // and t from bottom to top, both 0 to 1 inside. They are written even when the point lies
    // outside.
    const auto insideAt = [&](float px, float py, float* s, float* t) {
        const float dx = px - o[0], dy = py - o[1];
        // The inverse of the 2 x 2 matrix, written out.
        const float x = (a22 * dx - a12 * dy) / det, y = (-a21 * dx + a11 * dy) / det;
        *s = (x - inLeft) / (2 * inHalfW);
        *t = (y - (inTop - 2 * inHalfH)) / (2 * inHalfH);
        return *s >= 0 && *s <= 1 && *t >= 0 && *t <= 1;
    };
    SReference reference;
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) {
            float s, t;
            const bool inside = insideAt(px + 0.5f, py + 0.5f, &s, &t);
            // A pixel is left out when a point 1.5 pixels to its left, right, above or below is on
            // the other side of the picture's edge. With a picture filling the frame, column 0 is
            // dropped because 0.5 - 1.5 = -1 lies outside, while column 2 reaches only 1 and
            // stays.
            bool edge = false;
            for (const auto& step :
                 {std::array<float, 2>{1.5f, 0}, {-1.5f, 0}, {0, 1.5f}, {0, -1.5f}}) {
                float s2, t2;
                edge =
                    edge || insideAt(px + 0.5f + step[0], py + 0.5f + step[1], &s2, &t2) != inside;
            }
            reference.compared.push_back(!edge);
            // Pixels outside the picture keep this value, which is all zero without a background.
            std::array<float, 4> colour{bg[0], bg[1], bg[2], bg[3]};
            if (inside) {
                // Texture scale about anchor 0; t runs up the picture.
                const float u = s * textureScaleS;
                // A scale of 2 takes the coordinate up to 2, and the part beyond 1 is where the
                // wrap mode shows.
                const float tt = t * textureScaleT;
                // Top-down rows count from the top, so v is turned over after the scaling, which
                // keeps the scale fixed at the bottom edge in both orders. With t = 0.75 and scale
                // 2, v is 1.5 bottom-up and -0.5 top-down, and clamping either one gives the top
                // row.
                const float v = bottomUp ? tt : 1 - tt;
                const auto texel = sampleWrapped(stored, width, height, u, v, c.wrap);
                for (size_t ch = 0; ch < 4; ++ch) {
                    // Premultiplied texels are faded in all four channels and then laid over the
                    // background by the alpha that remains.
                    const float top = texel[ch] * opacity;
                    colour[ch] = blend ? top + colour[ch] * (1 - texel[3] * opacity) : top;
                }
            }
            reference.picture.insert(reference.picture.end(), colour.begin(), colour.end());
        }
    return reference;
}

class EkGpuTransform2DTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        ASSERT_EQ(m_manager->GetGpuTransform2DEffect(&m_transform), EkOk);
        // Handed to the rig's list; the tests here don't release the effect themselves.
        m_objects.push_back(m_transform);
    }

    // Sets only the float parameters the case names, but wrap, background, units and gain every
    // time. The object is new on each call, so nothing is left over from an earlier case.
    IEkEffectSettings* settingsOf(const STransformCase& c)
    {
        IEkEffectSettings* values = settings(m_transform);
        for (const auto& [id, value] : c.floats)
            values->SetFloatVal(id, value);
        values->SetMenuVal(TransformParam::ParamWrap, uint32_t(c.wrap));
        values->SetColorVal(TransformParam::ParamBackground, c.background);
        values->SetBooleanVal(TransformParam::ParamNormalisedUnits, c.normalised);
        values->SetSdrToHdrGain(c.gain);
        return values;
    }

    IEkVideoEffect* m_transform = nullptr;
};

// Each case runs with the input's rows stored in either order and must give the same picture both
// times, as the reference differs only in how it reads the rows.
TEST_F(EkGpuTransform2DTest, MatchesTheReferenceInBothOrientations)
{
    // Odd sizes make the half frame a fraction, so an effect that centres the picture half a pixel
    // differently from the reference is caught.
    constexpr int32_t kW = 321, kH = 181;
    // Some cases have a result that is easy to picture. The normalised anchor 160.5 and
    // translation -160.5 cancel, so the anchor lands on the canvas origin and the picture turns
    // about it there. With 2:1 pixels the canvas is 642 wide, and scale 0.5 brings it back to 321,
    // so the picture fills the output again.
    const STransformCase cases[] = {
        {"defaults", {}},
        {"rotation 30 at opacity 0.6",
         {{TransformParam::ParamRotation, 30}, {TransformParam::ParamOpacity, 0.6}}},
        {"scale 2 about x 100",
         {{TransformParam::ParamScaleX, 2},
          {TransformParam::ParamScaleY, 2},
          {TransformParam::ParamAnchorX, 100}}},
        {"normalised anchor and translation",
         {{TransformParam::ParamAnchorX, 1},
          {TransformParam::ParamTranslationX, -1},
          {TransformParam::ParamRotation, 10}},
         0,
         {},
         true},
        {"texture scale 2 clamped",
         {{TransformParam::ParamTextureScaleS, 2}, {TransformParam::ParamTextureScaleT, 2}},
         0},
        {"texture scale 2 mirrored",
         {{TransformParam::ParamTextureScaleS, 2}, {TransformParam::ParamTextureScaleT, 2}},
         1},
        {"texture scale 2 repeated",
         {{TransformParam::ParamTextureScaleS, 2}, {TransformParam::ParamTextureScaleT, 2}},
         2},
        {"texture scale 0.5",
         {{TransformParam::ParamTextureScaleS, 0.5}, {TransformParam::ParamTextureScaleT, 0.5}}},
        {"tilt 60 about x", {{TransformParam::ParamTiltX, 60}}},
        {"zoomed tilt 70 about x and 20 about y",
         {{TransformParam::ParamScaleX, 3},
          {TransformParam::ParamScaleY, 3},
          {TransformParam::ParamTiltX, 70},
          {TransformParam::ParamTiltY, 20}}},
        {"background under a smaller picture",
         {{TransformParam::ParamScaleX, 0.5},
          {TransformParam::ParamScaleY, 0.7},
          {TransformParam::ParamRotation, -15}},
         0,
         {1.0f, 0.0f, 0.0f, 0.5f}},
        {"pixel aspect 2:1", {{TransformParam::ParamScaleX, 0.5}}, 0, {}, false, {2, 1}},
        {"half float with gain 2",
         {{TransformParam::ParamScaleX, 0.8},
          {TransformParam::ParamRotation, 30},
          {TransformParam::ParamOpacity, 0.6}},
         0,
         {0.2f, 0.4f, 0.6f, 1.0f},
         false,
         {1, 1},
         EK_PIXFMT_TEXTURE_RGBA16F,
         2.0f},
    };
    const EkRgbaImage source = EkTestSourcePicture(kW, kH, 0.4f);
    // Sampling indexes straight into the source, so an empty one has to end the test here.
    ASSERT_FALSE(source.empty());
    for (const STransformCase& c : cases)
        for (const bool bottomUp : {true, false}) {
            const std::string what =
                std::string(c.name) + (bottomUp ? ", bottom-up" : ", top-down");
            IEkVideoFrame* input =
                gpuFrame(c.format, {kW, kH, 0, 0}, source, bottomUp, c.sourceAspect);
            IEkVideoFrame* output = gpuFrame(c.format, {kW, kH, 0, 0});
            ASSERT_EQ(m_transform->Render(&input, 1, output, settingsOf(c), nullptr, 0), EkOk)
                << what;
            const SReference reference = transformReference(c, source, kW, kH, bottomUp);
            const EkRgbaImage actual = picture(output);
            const bool half = c.format == EK_PIXFMT_TEXTURE_RGBA16F;
            // Two 8-bit codes for byte frames, with a little added for float rounding; about one
            // code for half floats, which don't suffer the rounding to bytes.
            const float tolerance = half ? 4e-3f : 2.0f / 255.0f + 1e-4f;
            for (size_t i = 0; i < actual.size(); ++i) {
                // Within the edge band the effect fades the picture out while the reference cuts
                // it off, so the values there can't agree.
                if (!reference.compared[i / 4])
                    continue;
                ASSERT_NEAR(actual[i], reference.picture[i], tolerance)
                    << what << ", pixel (" << (i / 4) % kW << ", " << (i / 4) / kW << ") channel "
                    << i % 4;
            }
            // Rendering must leave the input as it was, so it is read back and compared with the
            // source.
            EkExpectPictureNear(picture(input), source, half ? 1e-3f : 1e-4f, !half,
                                what + ", input kept");
        }
}

TEST_F(EkGpuTransform2DTest, ClipRegionKeepsAtLeastOnePixel)
{
    const EkRgbaImage source = EkTestSourcePicture(40, 20);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {40, 20, 0, 0}, source, true);
    // Bounds are in clip space, -1 to 1 with y up, so x maps to (x + 1) / 2 * 40 and y to (1 - y)
    // / 2 * 20. In the second case left 0.5 is column 30 and right -0.5 is column 10: the region
    // is inside out, and one column from 30 on is kept. In the third, top -0.5 is row 15 and
    // bottom 0.5 is row 5, which leaves row 15.
    const struct {
        float left, top, right, bottom;
        int32_t x0, x1, y0, y1; // drawn columns and rows, from the top
    } cases[] = {
        {-1, 1, 0, -1, 0, 20, 0, 20},
        {0.5f, 1, -0.5f, -1, 30, 31, 0, 20},
        {-1, -0.5f, 1, 0.5f, 0, 40, 15, 16},
    };
    for (const auto& c : cases) {
        IEkEffectSettings* values = settings(m_transform);
        values->SetFloatVal(TransformParam::ParamClipLeft, c.left);
        values->SetFloatVal(TransformParam::ParamClipTop, c.top);
        values->SetFloatVal(TransformParam::ParamClipRight, c.right);
        values->SetFloatVal(TransformParam::ParamClipBottom, c.bottom);
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {40, 20, 0, 0});
        ASSERT_EQ(m_transform->Render(&input, 1, output, values, nullptr, 0), EkOk);
        const EkRgbaImage actual = picture(output);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const bool drawn = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                const size_t i = (size_t(y) * 40 + size_t(x)) * 4;
                // No background is set, so all four channels must be zero outside the region,
                // alpha included.
                for (size_t ch = 0; ch < 4; ++ch)
                    ASSERT_NEAR(actual[i + ch], drawn ? source[i + ch] : 0.0f, 1.0f / 255 + 1e-4f)
                        << "region " << c.left << " " << c.right << " at " << x << ", " << y;
            }
    }
}

// At one texel per pixel the full-size level is the right one to read. A result even slightly
// blurred by a smaller level would leave the tolerance of one code.
TEST_F(EkGpuTransform2DTest, MipmappedSamplingAtFullSizeEqualsThePlainOne)
{
    const EkRgbaImage source = EkTestSourcePicture(64, 48, 0.5f);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 48, 0, 0}, source, false);
    IEkEffectSettings* values = settings(m_transform);
    values->SetBooleanVal(TransformParam::ParamMipmap, true);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 48, 0, 0});
    ASSERT_EQ(m_transform->Render(&input, 1, output, values, nullptr, 0), EkOk);
    EkExpectPictureNear(picture(output), source, 1.0f / 255 + 1e-4f, true, "mipmapped");
}

TEST_F(EkGpuTransform2DTest, MissingSettingsAndChangedRotationAreRefused)
{
    // The frames get no picture, since neither call is expected to draw.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0});
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0});
    // Has to exist before the first render, as both messages are looked for in it.
    EkLogCapture log;
    EXPECT_EQ(m_transform->Render(&input, 1, output, nullptr, nullptr, 0), EkErrNullPointer);
    EXPECT_TRUE(log.contains("Effect settings object is missing! video effect=gpu_transform2d"));
    // The input keeps its rotation, so the two frames now differ. The next call passes proper
    // settings, which leaves the rotation as the reason for the refusal.
    output->SetDisplayRotation(1);
    EXPECT_LT(m_transform->Render(&input, 1, output, settings(m_transform), nullptr, 0), 0);
    EXPECT_TRUE(log.contains("display rotation")) << log.text();
}

} // namespace

namespace {

// Frames and settings are valid here, so the missing command buffer is what makes the draw fail,
// and the effect has to say so in the log.
TEST_F(EkGpuTransform2DTest, WithoutCommandBufferTheFailureIsReported)
{
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0});
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 16, 0, 0});
    expectFailureWithoutCommandBuffer(m_transform, {input}, output, settings(m_transform),
                                      "The transform could not draw!");
}

} // namespace

namespace {

// A scale of 0 on one axis flattens the picture to a line that covers no pixel. The expected
// values are written out because transformReference() would divide by a zero determinant.
TEST_F(EkGpuTransform2DTest, ScaleZeroLeavesTheBackgroundAlone)
{
    const EkRgbaImage source = EkTestSourcePicture(40, 20);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {40, 20, 0, 0}, source, true);
    // Each axis is tried alone, with the other left at its default.
    for (const int32_t id : {TransformParam::ParamScaleX, TransformParam::ParamScaleY}) {
        IEkEffectSettings* values = settings(m_transform);
        values->SetFloatVal(id, 0.0);
        values->SetColorVal(TransformParam::ParamBackground, {0.0f, 0.0f, 1.0f, 1.0f});
        // Half floats hold 0 and 1 exactly, so the comparison can be for equality. The input stays
        // an 8-bit frame, so the formats differ here.
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {40, 20, 0, 0});
        ASSERT_EQ(m_transform->Render(&input, 1, output, values, nullptr, 0), EkOk);
        const EkRgbaImage actual = picture(output);
        for (size_t i = 0; i < actual.size(); i += 4)
            ASSERT_EQ(
                (std::array<float, 4>{actual[i], actual[i + 1], actual[i + 2], actual[i + 3]}),
                (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}))
                << "scale " << id << " pixel " << i / 4;
    }
}

} // namespace
