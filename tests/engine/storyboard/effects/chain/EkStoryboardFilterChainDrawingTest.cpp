// What the storyboard filter chain draws: display rotation against
// ImageMagick, image motion against a CPU resampling of the source, and
// compositing against "gpu_compositor" driven directly and its CPU
// reference.
#include "engine/storyboard/effects/chain/EkStoryboardImageMotion.h"
#include "tests/engine/effects/geometry/EkCompositorReference.h"
#include "tests/engine/storyboard/effects/chain/EkStoryboardChainTestSupport.h"
#include "tests/support/EkTestFolders.h"

namespace {

using namespace ek_compositor_reference;

// A picture of `width` x `height` sampled bilinearly (texel centres at
// half-integers, clamped to the edge) at canvas point (x, y), y up from the
// centre.
std::array<float, 4> sampleCanvas(const EkRgbaImage& picture, int32_t width, int32_t height,
                                  float x, float y)
{
    // Moves from the centred canvas to texel indices. For a width of 64, x = -31.5 gives u = 0,
    // the centre of the first column, and x = 0 gives 31.5, halfway between columns 31 and 32.
    const float u = x + width * 0.5f - 0.5f;
    // Rows count downwards while y points up, hence the subtraction: for a height of 36, y = 17.5
    // gives v = 0, the top row.
    const float v = height * 0.5f - y - 0.5f;
    // The floor matters left of and above the first texel centre: u = -0.25 gives x0 = -1 and fx =
    // 0.75, where a plain cast would give 0 and a negative fraction.
    const int32_t x0 = int32_t(std::floor(u)), y0 = int32_t(std::floor(v));
    const float fx = u - x0, fy = v - y0;
    std::array<float, 4> result{};
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx) {
            // Indices are clamped after the weights' fractions are taken, so outside the picture
            // both neighbours become the edge texel and the weights still add up to 1.
            const int32_t px = std::clamp(x0 + dx, 0, width - 1);
            const int32_t py = std::clamp(y0 + dy, 0, height - 1);
            const float weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            for (size_t c = 0; c < 4; ++c)
                result[c] += weight * picture[(size_t(py) * size_t(width) + size_t(px)) * 4 + c];
        }
    return result;
}

// The largest difference between two pictures of the same size; 2 when the
// sizes differ.
float largestDifference(const EkRgbaImage& a, const EkRgbaImage& b)
{
    // Also keeps the loop from reading past the shorter picture. Values lie between 0 and 1, so 2
    // fails any tolerance used here.
    if (a.size() != b.size())
        return 2.0f;
    float largest = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

// Adds to the recording chain pictures made by outside tools and a direct way to render with image
// motion. With an empty effect list no recording filter takes part, so the pixels come from the
// chain's own drawing.
class EkStoryboardChainDrawingTest : public EkStoryboardChainTest {
protected:
    // testsrc2 as a PNG in the test's folder and as RGBA floats.
    EkRgbaImage testPicture(int32_t width, int32_t height, std::string* path)
    {
        *path = EkTestFolder() + "/source-" + std::to_string(width) + ".png";
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        int status = 0;
        // The file name holds the width alone, so a second picture of the same width replaces the
        // first; -y lets ffmpeg overwrite it without asking.
        EkReadCommandOutput("ffmpeg -v error -y -f lavfi -i testsrc2=size=" + size +
                                " -frames:v 1 '" + *path + "' 2>&1",
                            &status);
        EXPECT_EQ(status, 0);
        // Reads the PNG back instead of the generator's output, so the frame's pixels and
        // ImageMagick's input come from the same file.
        const std::vector<EkRgbaImage> pictures =
            EkFfmpegPictures("-i '" + *path + "' -vf format=rgba", width, height);
        // Empty unless exactly one picture was decoded, which callers have to check.
        return pictures.size() == 1 ? pictures[0] : EkRgbaImage();
    }
    // The PNG turned by ImageMagick, as RGBA floats.
    static EkRgbaImage turnedByImageMagick(const std::string& path, int32_t degrees)
    {
        int status = 0;
        const std::string bytes = EkReadCommandOutput(
            "convert '" + path + "' -rotate " + std::to_string(degrees) + " -depth 8 rgba:-",
            &status);
        EXPECT_EQ(status, 0);
        EkRgbaImage picture;
        // Char may be signed, so the byte is made unsigned first: 0xFF becomes 255 / 255 = 1
        // rather than a negative value.
        for (const char byte : bytes)
            picture.push_back(uint8_t(byte) / 255.0f);
        return picture;
    }

    // Passes a bare texture, so rotation and size reach the chain through the motion rather than a
    // frame. By default no effects are applied and the scene is a default rectangle.
    IEkVideoFrame* renderWithMotion(CXraTexture* source, const SEkStoryboardImageMotion& motion,
                                    double time,
                                    const std::vector<SEkStoryboardEffectInfo*>& list = {},
                                    const SEkRect& scene = {})
    {
        IEkVideoFrame* out = nullptr;
        m_chain->render(list, m_cache.get(), time, 1.0f, CEkString(), source, scene, &motion, &out);
        return keep(out);
    }
};

// Checks the three quarter turns against an independent implementation, and that a frame without
// rotation comes back as the same object.
TEST_F(EkStoryboardChainDrawingTest, DisplayRotationMatchesImageMagick)
{
    makeChain();
    std::string path;
    const EkRgbaImage source = testPicture(1920, 1080, &path);
    ASSERT_FALSE(source.empty());
    // Rotation counts quarter turns: 1 and 3 swap 1920 x 1080 to 1080 x 1920, 2 keeps the size.
    const struct {
        int32_t rotation;
        int32_t degrees;
        int32_t width, height;
    } cases[] = {{1, 90, 1080, 1920}, {2, 180, 1920, 1080}, {3, 270, 1080, 1920}};
    for (const auto& c : cases) {
        // A new frame for each case, since the rotation is set on the frame itself.
        IEkVideoFrame* frame = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {1920, 1080, 0, 0}, source, true);
        frame->SetDisplayRotation(c.rotation);
        IEkVideoFrame* upright = nullptr;
        m_chain->applyDisplayRotation(frame, &upright);
        ASSERT_TRUE(keep(upright)) << c.rotation;
        EXPECT_NE(upright, frame) << "redrawn even when the size stays";
        SEkImagePosition rect;
        upright->GetImagePosition(&rect);
        EXPECT_EQ(rect.width, c.width) << c.rotation;
        EXPECT_EQ(rect.height, c.height) << c.rotation;
        // Allows one 8-bit step per channel, plus a little for float rounding.
        EXPECT_LE(largestDifference(picture(upright), turnedByImageMagick(path, c.degrees)),
                  1.0f / 255.0f + 1e-4f)
            << "rotation " << c.rotation;
    }
    IEkVideoFrame* plain = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0});
    IEkVideoFrame* same = nullptr;
    m_chain->applyDisplayRotation(plain, &same);
    EXPECT_EQ(keep(same), plain) << "no rotation: the frame itself";
}

TEST_F(EkStoryboardChainDrawingTest, ZoomMotionFitsThenEnlarges)
{
    makeChain();
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = EkTestSourcePicture(width, height);
    IEkVideoFrame* frame = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, source, true);
    SEkStoryboardImageMotion motion;
    motion.enabled = 1;
    // The motion has the picture's own size, so fitting changes nothing and the zoom is the only
    // scaling left to measure.
    motion.width = float(width);
    motion.height = float(height);
    motion.duration = 1000;
    // Mode 0 grows by 0.1 per duration and is not held at its end: 1.1 at 1000, 1.2 at 2000. Mode
    // 1 runs the other way, from 1.1 at 0 to 1.0 at 1000.
    const struct {
        uint32_t mode;
        double time;
        float scale;
    } cases[] = {{0, 0, 1.0f}, {0, 1000, 1.1f}, {0, 2000, 1.2f}, {1, 0, 1.1f}, {1, 1000, 1.0f}};
    for (const auto& c : cases) {
        motion.mode = c.mode;
        IEkVideoFrame* out = renderWithMotion(frame->GetTexture(), motion, c.time);
        ASSERT_TRUE(out);
        const EkRgbaImage actual = picture(out);
        // Must stop the test on a mismatch, because the loops below index both pictures by the
        // same width and height.
        ASSERT_EQ(actual.size(), source.size());
        // Inner pixels against the source scaled about its centre.
        for (int32_t y = 4; y < height - 4; ++y)
            for (int32_t x = 4; x < width - 4; ++x) {
                // Enlarging by the scale means an output pixel shows the source point divided by
                // it. At x = 59 and scale 1.1, 27.5 / 1.1 = 25 from the centre. The outer 4 pixels
                // are skipped, which leaves edge handling out of the comparison.
                const float cx = (x + 0.5f - width * 0.5f) / c.scale;
                const float cy = (height * 0.5f - y - 0.5f) / c.scale;
                const std::array<float, 4> expected = sampleCanvas(source, width, height, cx, cy);
                for (size_t ch = 0; ch < 4; ++ch)
                    ASSERT_NEAR(actual[(size_t(y) * width + size_t(x)) * 4 + ch], expected[ch],
                                4.0f / 255.0f)
                        << "mode " << c.mode << " at " << c.time << ", pixel (" << x << ", " << y
                        << ")";
            }
    }
}

// Checks that the motion's size and scale decide the output's size, and that the scene handed to
// the filters follows the picture.
TEST_F(EkStoryboardChainDrawingTest, MotionSizesTheOutputAndRemapsTheScene)
{
    makeChain();
    IEkVideoFrame* frame = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {192, 108, 0, 0});
    SEkStoryboardImageMotion motion;
    motion.enabled = 1;
    motion.width = 1920;
    motion.height = 1080;
    // Halves the given size: 1920 x 1080 becomes an output of 960 x 540.
    motion.scale = 0.5f;
    motion.duration = 1000;
    IEkVideoFrame* out =
        renderWithMotion(frame->GetTexture(), motion, 0, effects({"fastBlur"}), {-96, 54, 0, 0});
    ASSERT_TRUE(out);
    SEkImagePosition rect;
    out->GetImagePosition(&rect);
    EXPECT_EQ(rect.width, 960);
    EXPECT_EQ(rect.height, 540);
    EXPECT_EQ(out->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA16F);
    ASSERT_EQ(m_record.renders.size(), 1u);
    // The 192-wide source becomes 960 wide, a factor of 5, so the scene's -96 and 54 become -480
    // and 270.
    EXPECT_TRUE(EkSameRect(m_record.renders[0].inputScene, {-480, 270, 0, 0}));

    // Without motion the wrapped texture itself is filtered, scene unchanged.
    m_record.renders.clear();
    IEkVideoFrame* plain = nullptr;
    m_chain->render(effects({"fastBlur"}), m_cache.get(), 0, 1.0f, CEkString(), frame->GetTexture(),
                    kScene, nullptr, &plain);
    ASSERT_TRUE(keep(plain));
    ASSERT_EQ(m_record.renders.size(), 1u);
    EXPECT_EQ(m_record.renders[0].inputTexture, frame->GetTexture());
    EXPECT_TRUE(EkSameRect(m_record.renders[0].inputScene, kScene));

    // Starts as null and must stay so when the texture is null, even with a motion given.
    IEkVideoFrame* none = nullptr;
    m_chain->render({}, m_cache.get(), 0, 1.0f, CEkString(), nullptr, kScene, &motion, &none);
    EXPECT_EQ(none, nullptr) << "no texture, no frame";
}

// Renders the same turned picture in two ways, through the motion's displayRotation and through
// applyDisplayRotation, and expects them to agree.
TEST_F(EkStoryboardChainDrawingTest, MotionTurnsARotatedSourceUpright)
{
    makeChain();
    const EkRgbaImage source = EkTestSourcePicture(64, 36);
    IEkVideoFrame* frame = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, source, true);
    SEkStoryboardImageMotion motion;
    motion.enabled = 1;
    // The size of the upright picture: a quarter turn makes 64 x 36 into 36 x 64, so fitting needs
    // no scaling.
    motion.width = 36;
    motion.height = 64;
    motion.duration = 1000;
    motion.displayRotation = 1;
    IEkVideoFrame* out = renderWithMotion(frame->GetTexture(), motion, 0);
    ASSERT_TRUE(out);
    // Set after the motion render, which was told the rotation by the motion; this one serves
    // applyDisplayRotation, which reads it from the frame.
    frame->SetDisplayRotation(1);
    IEkVideoFrame* upright = nullptr;
    m_chain->applyDisplayRotation(frame, &upright);
    ASSERT_TRUE(keep(upright));
    EkExpectPictureNear(picture(out), picture(upright), 1.0f / 255.0f + 1e-4f, true,
                        "upright, then fitted at scale 1");
}

// Each blending mode is checked twice in both texture formats: exactly against the compositor
// called with the same inputs, and within a tolerance against a CPU calculation. The first shows
// that the chain passes its arguments on correctly, the second that the blended colours are right.
TEST_F(EkStoryboardChainDrawingTest, CompositingMatchesTheCompositorAndItsReference)
{
    makeChain();
    const int32_t width = 64, height = 36;
    // A horizontal gradient under testsrc2 at half opacity.
    EkRgbaImage gradient;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Rounded to whole 255ths so that an 8-bit texture can hold the ramp: x = 1 gives
            // 4.05, stored as 4 / 255.
            const float t = std::round(float(x) / float(width - 1) * 255.0f) / 255.0f;
            gradient.insert(gradient.end(), {t, 0.5f, 1.0f - t, 1.0f});
        }
    // Colour and alpha are halved alike, as premultiplied pixels need, then rounded to 8-bit
    // steps: 1.0 gives 127.5, stored as 128 / 255.
    EkRgbaImage layer;
    for (const float value : EkTestSourcePicture(width, height))
        layer.push_back(std::round(value * 0.5f * 255.0f) / 255.0f);
    IEkVideoEffect* compositor = nullptr;
    // Taken from the rig's m_manager, while the chain was built with m_countingManager, so the
    // direct render does not go through the chain's manager.
    ASSERT_EQ(m_manager->GetGpuCompositorEffect(&compositor), EkOk);
    m_objects.push_back(compositor);
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
        for (int32_t mode = 0; mode <= 19; ++mode) {
            const bool half = format == EK_PIXFMT_TEXTURE_RGBA16F;
            const std::string what =
                "mode " + std::to_string(mode) + (half ? " RGBA16F" : " RGBA8");
            IEkVideoFrame* inputs[] = {gpuFrame(format, {width, height, 0, 0}, gradient, true),
                                       gpuFrame(format, {width, height, 0, 0}, layer, false)};
            IEkVideoFrame* out = gpuFrame(format, {width, height, 0, 0});
            // Starts before the call and lasts one round, so the warning for mode 19 cannot be
            // mistaken for one from another mode.
            EkLogCapture log;
            ASSERT_EQ(m_chain->composite(inputs, 2, 40.0, {0, mode}, out), EkOk) << what;
            EXPECT_EQ(log.contains("Invalid storyboard blending mode 19"), mode == 19) << what;

            // Mode 19 is the first invalid one: the chain still succeeds but logs it and must draw
            // as with mode 0, so both comparisons use 0.
            const int32_t compositorMode = mode == 19 ? 0 : mode;
            IEkEffectSettings* direct = settings(compositor);
            // One entry per input, bottom first. Opacities stay at 1 because the layer's pixels
            // are already at half strength.
            const int32_t modes[] = {0, compositorMode};
            const float opacities[] = {1.0f, 1.0f};
            direct->SetIntArray(CEkGpuCompositorDesc::ParamBlendModes, modes, 2);
            direct->SetFloatArray(CEkGpuCompositorDesc::ParamOpacities, opacities, 2);
            IEkVideoFrame* expected = gpuFrame(format, {width, height, 0, 0});
            ASSERT_EQ(compositor->Render(inputs, 2, expected, direct, nullptr, 0), EkOk);
            const EkRgbaImage actual = picture(out);
            // Tolerance 0: same inputs and settings, so the chain's result must match the direct
            // render exactly.
            EkExpectPictureNear(actual, picture(expected), 0.0f, false, what + ", direct");

            const SRefLayer top{layer, width, height, 0, 0, compositorMode, 1.0f, 1.0f};
            // The gradient is the background and the layer the single one above it; the last
            // argument tells the reference which format to follow.
            const EkRgbaImage reference = compositeReference(gradient, size_t(width), {top}, half);
            for (size_t i = 0; i < actual.size(); i += 4) {
                // Pixels this check picks out are left out of the reference comparison; the exact
                // comparison above still covers them.
                if (nearSingularPoint(pixelAt(layer, i), pixelAt(gradient, i), top, half))
                    continue;
                // The 8-bit format may be about two steps off the reference; the half-float format
                // has to stay within 0.002.
                for (size_t c = 0; c < 4; ++c)
                    ASSERT_NEAR(actual[i + c], reference[i + c],
                                half ? 2e-3f : 2.0f / 255.0f + 1e-4f)
                        << what << ", pixel " << i / 4 << " channel " << c;
            }
        }
}

} // namespace
