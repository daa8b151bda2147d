// Storyboard filters driving the real engine effects on llvmpipe: each must
// draw exactly what its engine effect draws with the same values; the
// wrapping filter, which draws by itself, against numpy.
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"
#include "tests/engine/storyboard/effects/EkRecordingEngineEffect.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"
#include "tests/support/EkTestFolders.h"

#include <memory>
#include <sstream>
#include <string>

namespace {

// 96 is not a power of two, which matters to the wrapping test that masks the non-power-of-two
// feature.
constexpr int32_t kStoryboardFiltersGpuWidth = 96;
constexpr int32_t kStoryboardFiltersGpuHeight = 64;

// Adds to the rig a resource manager whose GPU frame allocations are counted, and a host that
// holds real engine effects. The same effect object can then be driven once through a filter and
// once directly, and the two pictures compared.
class EkStoryboardFiltersGpuTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        // Wraps the rig's GPU allocator. The manager below allocates its GPU frames through it, so
        // a test can read how many were made.
        m_counter = new EkCountingFrameAllocator(m_gpuAllocator);
        ASSERT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_counter, true, &m_countingManager),
            EkOk);
        m_host = new EkTestHostEffect;
    }
    void TearDown() override
    {
        // The instance and the filter go first, since they refer to the host and the manager. The
        // engine effects, the host, the manager and its allocator follow, and the rig's own
        // teardown comes last because the GPU objects were made on it.
        m_instance.reset();
        m_filter.reset();
        for (IEkVideoEffect* effect : m_engineEffects)
            effect->Release();
        m_host->Release();
        m_countingManager->Shutdown();
        m_countingManager->Release();
        m_counter->Release();
        EkGpuEffectTestRig::TearDown();
    }

    // A real engine effect, made on the counting manager and held by the host.
    IEkVideoEffect* engineEffect(const char* name)
    {
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, m_countingManager, true, &made), EkOk) << name;
        if (made) {
            // The name under which the effect is added is the one the filter looks it up by, so it
            // must match the engine name exactly. The pointer is also kept in m_engineEffects,
            // because the reference from creation is given back in TearDown.
            m_host->AddDependentEffect(CEkByteArray(name), made);
            m_engineEffects.push_back(made);
        }
        return made;
    }
    // The filter of the effect in `xml`, ready to draw.
    void prepare(const std::string& xml, IEkVideoEffectResourceManager* manager = nullptr)
    {
        m_effect = m_snippets.parse(xml, 1000.0);
        // The wrapping tests pass the rig's own manager; without one the counting manager is used.
        m_filter.reset(EkCreateBuiltinStoryboardFilter(m_effect->getEffectName(), m_effect->type,
                                                       manager ? manager : m_countingManager));
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(m_filter);
        m_filter->setHostEffect(m_host);
        ASSERT_TRUE(m_filter->initRenderer(m_host));
        // Comes after initRenderer and before the first draw.
        m_filter->buildPipelines();
        m_instance =
            std::make_unique<CEkStoryboardEffectInstanceContext>(m_effect.get(), nullptr, nullptr);
    }
    IEkVideoFrame* source(int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        return gpuFrame(
            format, {kStoryboardFiltersGpuWidth, kStoryboardFiltersGpuHeight, 0, 0},
            EkTestSourcePicture(kStoryboardFiltersGpuWidth, kStoryboardFiltersGpuHeight), true);
    }
    // What the filter draws at `time`, as the chain would call it.
    EkRgbaImage filtered(IEkVideoFrame* input, double time)
    {
        // The output takes the pixel format of the input, so the same helper serves 8-bit and
        // half-float frames.
        IEkVideoFrame* output =
            gpuFrame(input->GetPixelFormat(),
                     {kStoryboardFiltersGpuWidth, kStoryboardFiltersGpuHeight, 0, 0});
        EXPECT_TRUE(m_filter->renderFrame(m_instance.get(), time, 1.0f, input, output));
        return picture(output);
    }
    // What the engine effect draws with settings filled by `fill`.
    template <typename Fill>
    EkRgbaImage direct(IEkVideoEffect* effect, IEkVideoFrame* input, Fill fill)
    {
        // The settings come from the rig for this very effect, and fill then sets only the values
        // a test cares about. The others stay as the rig delivers them, so a comparison with the
        // filter also covers the filter's defaults.
        IEkEffectSettings* with = settings(effect);
        fill(with);
        IEkVideoFrame* output =
            gpuFrame(input->GetPixelFormat(),
                     {kStoryboardFiltersGpuWidth, kStoryboardFiltersGpuHeight, 0, 0});
        // The address of the local input serves as an array with one element, which is what the
        // count of 1 says.
        EXPECT_EQ(effect->Render(&input, 1, output, with, nullptr, 0), EkOk);
        return picture(output);
    }

    EkStoryboardEffectSnippets m_snippets;
    EkCountingFrameAllocator* m_counter = nullptr;
    IEkVideoEffectResourceManager* m_countingManager = nullptr;
    EkTestHostEffect* m_host = nullptr;
    std::vector<IEkVideoEffect*> m_engineEffects;
    std::unique_ptr<SEkStoryboardEffectInfo> m_effect;
    std::unique_ptr<CEkStoryboardBaseFilter> m_filter;
    std::unique_ptr<CEkStoryboardEffectInstanceContext> m_instance;
};

TEST_F(EkStoryboardFiltersGpuTest, FastBlurFollowsTheAnimatedRadius)
{
    IEkVideoEffect* blur = engineEffect("fast blur");
    ASSERT_TRUE(blur);
    prepare("<effect name='fastBlur'><animation paramName='radius'>"
            "<key time='0' value='0'/><key time='1000' value='64'/></animation></effect>");
    IEkVideoFrame* input = source();
    for (double time : {0.0, 125.0, 500.0, 1000.0}) {
        SCOPED_TRACE(time);
        // The keys rise from 0 to 64 over 1000 milliseconds, which is 0.064 per millisecond: 125
        // gives a radius of 8, 500 gives 32 and 1000 gives 64.
        const double radius = time * 0.064;
        IEkEffectSettings* reference = settings(blur);
        reference->SetFloatVal(100, radius);
        uint32_t index = 0;
        // The engine's own answer for the same radius is the reference for the filter's identity
        // test.
        const bool engineIdentity = blur->IsIdentity(&input, 1, reference, nullptr, 0, &index);
        // Read after the engine was asked, so only allocations by the filter's identity test would
        // show. It must decide without making a frame on this allocator.
        const int before = m_counter->allocations;
        const bool identity = m_filter->testIdentity(m_instance.get(), time, input);
        EXPECT_EQ(m_counter->allocations, before);
        EXPECT_EQ(identity, engineIdentity);
        // Guards against both sides being wrong together: only the radius of 0 at the start may
        // leave the picture unchanged.
        EXPECT_EQ(identity, time == 0.0);
        if (identity)
            continue;
        const EkRgbaImage expected =
            direct(blur, input, [&](IEkEffectSettings* s) { s->SetFloatVal(100, radius); });
        // Exact equality is possible because the same effect object draws both pictures with the
        // same radius.
        EXPECT_EQ(filtered(input, time), expected);
    }
}

TEST_F(EkStoryboardFiltersGpuTest, MaskGeneratorDrawsWhatShapeMaskDraws)
{
    IEkVideoEffect* mask = engineEffect("shape mask");
    ASSERT_TRUE(mask);
    // The region is a flat list of x and y, so these six numbers are the three corners of a
    // triangle.
    prepare("<effect name='maskGenerator'><param name='region' value='-0.6,-0.5,0.7,-0.3,0.1,0.8'/>"
            "<param name='featherWidth' value='6'/><param name='inverseRegion' value='1'/>"
            "</effect>");
    IEkVideoFrame* input = source();
    const EkRgbaImage expected = direct(mask, input, [](IEkEffectSettings* s) {
        // Reference counted: the release after SetArbDataVal gives back the reference from
        // creation, and the region data is not used here after that.
        auto* regions = new CEkMaskGeneratorRegionInfo;
        SEkMaskRegion region;
        // The same numbers as in the XML, as floats, so that both paths describe the same
        // triangle.
        region.points = {-0.6f, -0.5f, 0.7f, -0.3f, 0.1f, 0.8f};
        regions->regions().push_back(region);
        s->SetArbDataVal(200, regions);
        regions->release();
        s->SetFloatVal(100, 6.0);
        // Setting 400 is the counterpart of inverseRegion, as 100 is of featherWidth.
        s->SetBooleanVal(400, true);
    });
    const EkRgbaImage actual = filtered(input, 0.0);
    EXPECT_EQ(actual, expected);
    // Without this check the test would also pass if neither path changed the picture at all.
    EXPECT_NE(actual, picture(input));
}

TEST_F(EkStoryboardFiltersGpuTest, TextureWarpDrawsWhatTheEngineWarpDraws)
{
    IEkVideoEffect* warp = engineEffect("texture warp");
    ASSERT_TRUE(warp);
    // The final slash is needed because the filter puts the folder directly in front of the file
    // name.
    const std::string folder = EkFreshTestFolder() + "/";
    // Needs ffmpeg on the machine: it draws one 64 by 48 frame of its testsrc2 pattern into the
    // folder.
    EkReadCommandOutput("ffmpeg -v error -f lavfi -i testsrc2=size=64x48 -frames:v 1 -y '" +
                        folder + "warp.png'");
    prepare("<effect name='textureWarp'><param name='texFilePath' value='warp.png'/>"
            "<param name='shiftXByLuma' value='0.05'/><param name='shiftYByLuma' value='-0.03'/>"
            "</effect>");
    IEkVideoFrame* input = source();
    const EkRgbaImage expected = direct(warp, input, [&](IEkEffectSettings* s) {
        s->SetStringVal(100, CEkString((folder + "warp.png").c_str()));
        s->SetPosition2DVal(200, 0.05f, -0.03f);
        // The filter is run at 40.7 milliseconds and drops the fraction, so the matching engine
        // time is 40 times 1000.
        s->SetTimes(40000, 0, 0);
    });
    // The XML names just warp.png, while the direct drawing was given the full path. The folder
    // has to be set before the draw for both to load the same picture.
    m_filter->setResourceFolder(CEkString(folder.c_str()));
    const EkRgbaImage actual = filtered(input, 40.7);
    m_filter->setResourceFolder(CEkString());
    EXPECT_EQ(actual, expected);
    EXPECT_NE(actual, picture(input));
}

// The mode asked for and the mode expected are kept apart, because several requests end up as
// clamping. transX is a fraction of the frame width.
struct SWrapCase {
    const char* title;
    const char* wrapMode;
    double transX;
    double scale;
    const char* expectedWrap; // the sampling the drawing must show
};

// The wrapping filter on a gradient: red across, green down.
class EkStoryboardWrappingTest : public EkStoryboardFiltersGpuTest {
protected:
    // Dividing by 95 and 63 lets both ramps run from exactly 0 to 1. Red tells the column and
    // green the row, so a sample taken from the wrong place has a visibly wrong colour.
    static EkRgbaImage gradient()
    {
        EkRgbaImage pixels;
        for (int32_t y = 0; y < kStoryboardFiltersGpuHeight; ++y)
            for (int32_t x = 0; x < kStoryboardFiltersGpuWidth; ++x)
                for (float value : {float(x) / (kStoryboardFiltersGpuWidth - 1),
                                    float(y) / (kStoryboardFiltersGpuHeight - 1), 0.5f, 1.0f})
                    pixels.push_back(value);
        return pixels;
    }

    // numpy's bilinear sampling of the gradient at the inverse placement
    // (translation tx frame widths, scale about the centre), with the wrap mode.
    static EkRgbaImage reference(const std::string& wrap, double tx, double scale)
    {
        // Works backwards from an output pixel to the place it is read from. With a shift of 0.5,
        // column 0 gives u = 0.5 / 96 - 0.5 and fx = -48: repeat reads column 48, while clamping
        // reads column 0. For the mirrored mode, index -1 becomes 191 modulo 192 and folds back to
        // column 0. Any other wrap name is clamped.
        const char* script = R"(
import sys, numpy as np
w, h, wrap, tx, s = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
xs, ys = np.meshgrid(np.arange(w), np.arange(h))
grad = np.stack([xs / (w - 1), ys / (h - 1), np.full(xs.shape, 0.5), np.ones(xs.shape)], -1)
u = ((xs + 0.5) / w - 0.5 - tx) / s + 0.5
v = ((ys + 0.5) / h - 0.5) / s + 0.5
def index(i, n):
    if wrap == 'repeat':
        return np.mod(i, n)
    if wrap == 'mirroredRepeat':
        m = np.mod(i, 2 * n)
        return np.where(m >= n, 2 * n - 1 - m, m)
    return np.clip(i, 0, n - 1)
fx, fy = u * w - 0.5, v * h - 0.5
x0, y0 = np.floor(fx).astype(int), np.floor(fy).astype(int)
ax, ay = (fx - x0)[..., None], (fy - y0)[..., None]
def at(x, y):
    return grad[index(y, h), index(x, w)]
out = (at(x0, y0) * (1 - ax) * (1 - ay) + at(x0 + 1, y0) * ax * (1 - ay)
       + at(x0, y0 + 1) * (1 - ax) * ay + at(x0 + 1, y0 + 1) * ax * ay)
print(' '.join('%.6f' % value for value in out.reshape(-1)))
)";
        // The order must match sys.argv in the script: width, height, wrap mode, shift, scale.
        std::ostringstream arguments;
        arguments << kStoryboardFiltersGpuWidth << " " << kStoryboardFiltersGpuHeight << " " << wrap
                  << " " << tx << " " << scale;
        std::istringstream values(EkReadCommandOutput(EkPythonCommand(script, arguments.str())));
        EkRgbaImage pixels;
        // Reads until the output ends or is no number. A script that failed therefore gives too
        // few values, which the size check in expectWrapping catches.
        for (float value; values >> value;)
            pixels.push_back(value);
        return pixels;
    }

    // Draws one case with the filter and compares it with numpy's picture in the given format. The
    // same scale goes into x and y, because the reference knows just one.
    void expectWrapping(const SWrapCase& c, int32_t format, float tolerance)
    {
        SCOPED_TRACE(c.title);
        std::ostringstream xml;
        xml << "<effect name='wrapping'><param name='wrapMode' value='" << c.wrapMode
            << "'/><param name='transX' value='" << c.transX << "'/><param name='scaleX' value='"
            << c.scale << "'/><param name='scaleY' value='" << c.scale << "'/></effect>";
        prepare(xml.str(), m_manager);
        IEkVideoFrame* input =
            gpuFrame(format, {kStoryboardFiltersGpuWidth, kStoryboardFiltersGpuHeight, 0, 0},
                     gradient(), true);
        // Each case shifts or scales the picture, so an identity answer would wrongly let the
        // chain skip the filter.
        EXPECT_FALSE(m_filter->testIdentity(m_instance.get(), 0.0, input));
        const EkRgbaImage expected = reference(c.expectedWrap, c.transX, c.scale);
        // 96 * 64 * 4 = 24576 values. Checked before the filter draws, so that a broken reference
        // is reported as such and not as a difference in pictures.
        ASSERT_EQ(expected.size(),
                  size_t(kStoryboardFiltersGpuWidth * kStoryboardFiltersGpuHeight * 4));
        EkExpectPictureNear(filtered(input, 0.0), expected, tolerance, true, c.title);
        // Gives up the renderer's resources before the next case replaces the filter.
        m_filter->releaseRenderer();
    }
};

// Each row moves samples outside the picture, since only there do the modes differ. The third row
// shows that the mode text is compared with its case: "Repeat" is unknown and clamps like "tile".
const SWrapCase kWrapCases[] = {
    {"repeat shifted by half a frame", "repeat", 0.5, 1.0, "repeat"},
    {"mirrored repeat at half size", "mirroredRepeat", 0.0, 0.5, "mirroredRepeat"},
    {"repeat in another case clamps", "Repeat", 0.5, 1.0, "clamp"},
    {"any other mode clamps", "tile", 0.0, 0.5, "clamp"},
};

TEST_F(EkStoryboardWrappingTest, WrapModesMatchNumpy)
{
    // Allows two and a half steps of an 8-bit channel, about 0.0098, for rounding in the stored
    // input, the filtering and the output.
    for (const SWrapCase& c : kWrapCases)
        expectWrapping(c, EK_PIXFMT_TEXTURE_RGBA8, 2.5f / 255.0f);
}

TEST_F(EkStoryboardWrappingTest, HalfFloatFramesDrawTheSame)
{
    // Half floats are spaced by less than 0.0005 between 0.5 and 1, so the limit can be much
    // tighter than for 8 bits.
    for (const SWrapCase& c : kWrapCases)
        expectWrapping(c, EK_PIXFMT_TEXTURE_RGBA16F, 0.002f);
}

TEST_F(EkStoryboardWrappingTest, WithoutNonPowerOfTwoWrappingEveryModeClamps)
{
    // The feature has to be masked before expectWrapping prepares the filter. The frame is 96
    // wide, so repeating it would need the feature, and the filter has to fall back to clamping.
    static_cast<CXraOglContext*>(m_context.get())
        ->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, true);
    expectWrapping({"repeat masked", "repeat", 0.5, 1.0, "clamp"}, EK_PIXFMT_TEXTURE_RGBA8,
                   2.5f / 255.0f);
    expectWrapping({"mirrored masked", "mirroredRepeat", 0.0, 0.5, "clamp"},
                   EK_PIXFMT_TEXTURE_RGBA8, 2.5f / 255.0f);
    // Switches the feature back on, so the context is left as it was found.
    static_cast<CXraOglContext*>(m_context.get())
        ->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, false);
}

TEST_F(EkStoryboardWrappingTest, DefaultsAreAnIdentity)
{
    prepare("<effect name='wrapping'/>", m_manager);
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                 {kStoryboardFiltersGpuWidth, kStoryboardFiltersGpuHeight, 0, 0}, gradient(), true);
    EXPECT_TRUE(m_filter->testIdentity(m_instance.get(), 0.0, input));
    // A rotation as small as 0.01 must already count as a change, so the identity test may not
    // round it away.
    prepare("<effect name='wrapping'><param name='rotationZ' value='0.01'/></effect>", m_manager);
    EXPECT_FALSE(m_filter->testIdentity(m_instance.get(), 0.0, input));
}

} // namespace
