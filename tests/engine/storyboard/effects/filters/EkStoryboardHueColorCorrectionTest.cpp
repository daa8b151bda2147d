// The "hueColorCorrection" filter: its values read at the frame time, its
// renderer's needs, and a render through a chain of the real filters.
#include "engine/storyboard/effects/filters/EkStoryboardHueColorCorrection.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/storyboard/effects/chain/EkStoryboardChainTestSupport.h"

#include <thread>

namespace {

using EkStoryboardHueColorCorrectionTest = EkStoryboardChainTest;

// Four values come in four ways: a literal, an expression, an animation and defaults. readParams
// gathers them into one plain struct for a single frame time.
TEST_F(EkStoryboardHueColorCorrectionTest, ValuesAreReadAtTheFrameTime)
{
    auto effect = m_snippets.parse(
        "<effect name='hueColorCorrection'><param name='hueGain' value='-90'/>"
        "<param name='softLeft' value='expr:10 * 2'/><param name='bOffset' value='0.25'/>"
        "<animation paramName='valueGain'><key time='0' value='0'/><key time='1000' value='-80'/>"
        "</animation></effect>");
    CEkStoryboardEffectInstanceContext context(effect.get(), nullptr, nullptr);
    // At 500 the animation stands halfway between its keys at 0 and 1000, so valueGain should be 0
    // + 0.5 * (-80 - 0) = -40.
    const SEkHueColorCorrectionParams p =
        CEkStoryboardHueColorCorrection::readParams(&context, 500);
    EXPECT_FLOAT_EQ(p.hueGain, -90.0f);
    EXPECT_FLOAT_EQ(p.valueGain, -40.0f);
    // softLeft fills the first slot of hueRegion, and the expression 10 * 2 has been evaluated to
    // 20 by then.
    EXPECT_FLOAT_EQ(p.hueRegion[0], 20.0f);
    // Channel arrays run red, green, blue, so bOffset lands in index 2.
    EXPECT_FLOAT_EQ(p.channelOffset[2], 0.25f);
    const SEkHueColorCorrectionParams defaults;
    EXPECT_FLOAT_EQ(p.saturationGain, defaults.saturationGain);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(p.channelGain[i], 1.0f);
    // The loop starts at 1 because slot 0 of hueRegion was set by softLeft and no longer holds its
    // default.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p.hueRegion[i], defaults.hueRegion[i]) << i;
        EXPECT_FLOAT_EQ(p.saturationRegion[i], defaults.saturationRegion[i]) << i;
    }
}

TEST_F(EkStoryboardHueColorCorrectionTest, RendererNeedsARenderContextAndAlwaysDraws)
{
    CEkStoryboardHueColorCorrection filter(m_snippets.type("hueColorCorrection"), m_manager);
    bool initialised = true;
    // A render context is current per thread, so a fresh thread has none. The join comes before
    // the result is read, so the two threads do not race on the flag.
    std::thread([&] { initialised = filter.initRenderer(nullptr); }).join();
    EXPECT_FALSE(initialised) << "no render context on that thread";
    // The earlier failure must leave the filter able to initialise on the test's own thread.
    ASSERT_TRUE(filter.initRenderer(nullptr));
    auto effect = m_snippets.parse("<effect name='hueColorCorrection'/>");
    CEkStoryboardEffectInstanceContext context(effect.get(), nullptr, nullptr);
    EXPECT_FALSE(filter.testIdentity(&context, 0, gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {4, 4, 0, 0})))
        << "even the defaults change pixels by the colour round trip";
    // Pipelines are built only after initRenderer has succeeded, and the renderer is released
    // last.
    filter.buildPipelines();
    filter.releaseRenderer();
}

TEST_F(EkStoryboardHueColorCorrectionTest, ChainOfTheRealFiltersRendersIt)
{
    EkLogCapture log;
    // The log capture is already in place here, so a filter that fails to build leaves its message
    // for the count check below.
    m_chain.reset(EkCreateStoryboardFilterChain(nullptr, m_snippets.registry(), m_manager));
    EXPECT_EQ(m_chain->filterCount(), EkStoryboardFilterTypeNames().size()) << log.text();
    EXPECT_TRUE(dynamic_cast<CEkStoryboardHueColorCorrection*>(
        m_chain->findFilter(CEkString("hueColorCorrection"))));
    m_chain->buildPipelines();
    // Pure red, mid grey and a transparent pixel.
    const EkRgbaImage pixels = {1, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0};
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {3, 1, 0, 0}, pixels, false);
    // The chain receives a raw pointer to the effect, so m_effects keeps the parsed object alive
    // during the render.
    m_effects.push_back(m_snippets.parse(
        "<effect name='hueColorCorrection'><param name='hueGain' value='180'/></effect>"));
    IEkVideoFrame* out = nullptr;
    EkApplyStoryboardFilterChain(m_chain.get(), {m_effects.back().get()}, m_cache.get(), 0, 1.0f,
                                 CEkString(), input, kScene, &out);
    // A different frame shows that the chain drew instead of passing its input through.
    ASSERT_NE(keep(out), input);
    const EkRgbaImage result = picture(out);
    // The numbers fit a half turn of hue that negates chroma around luma, giving 2Y - c per
    // channel. Red has a BT.709 luma of 0.2126, so red becomes 0.4252 - 1, clamped to 0, while
    // green and blue become 0.4252. Grey gives 2 * 0.5 - 0.5 = 0.5.
    const EkRgbaImage expected = {0, 0.4252f, 0.4252f, 1, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0};
    // The tolerance is two 8-bit steps, which leaves room for rounding in the colour conversion
    // and in the RGBA8 frame.
    EkExpectPictureNear(result, expected, 2.0f / 255.0f, true, "red turned, grey kept");
    m_chain->trimCaches();
    m_chain->releaseFilters();
    EXPECT_EQ(m_chain->filterCount(), 0u);
}

} // namespace
