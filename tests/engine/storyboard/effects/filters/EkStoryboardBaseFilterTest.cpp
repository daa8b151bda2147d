/*
 * Checks the plumbing that the filter base puts around its overridable operations. A recording
 * subclass stores the info structs and times it is handed, so a test calls testIdentity,
 * renderFrame or prepareSettings on the base and then reads the vectors to see which time, gain
 * and geometry arrived, or that the call was refused before the override. Input and output frames
 * come from a host allocator and remain owned by the fixture until TearDown. No host effect is set
 * on the filters here, so the sub-effect lookup is tested in its empty state.
 */
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the base hands to the operations a filter supplies.
class CRecordingFilter : public CEkStoryboardBaseFilter {
public:
    using CEkStoryboardBaseFilter::CEkStoryboardBaseFilter;
    using CEkStoryboardBaseFilter::getEngineSubEffect;
    using CEkStoryboardBaseFilter::prepareSettings;

    bool isIdentity(CEkStoryboardEffectInstanceContext*, const SEkStoryboardFilterRenderInfo& info,
                    IEkVideoFrame*) override
    {
        // The info is copied because the reference need not outlive the call. Returning true means
        // that a false from testIdentity must come from the base, not from this override.
        identityInfos.push_back(info);
        return true;
    }
    bool render(CEkStoryboardEffectInstanceContext*, IEkVideoFrame*,
                const SEkStoryboardFilterRenderInfo& info, IEkVideoFrame*) override
    {
        // Reports success for the same reason: a false from renderFrame then shows that the base
        // refused the frames itself.
        renderInfos.push_back(info);
        return true;
    }
    void bindParams(CEkStoryboardEffectInstanceContext*, double time, IEkEffectSettings*) override
    {
        boundTimes.push_back(time);
    }

    std::vector<SEkStoryboardFilterRenderInfo> identityInfos;
    std::vector<SEkStoryboardFilterRenderInfo> renderInfos;
    std::vector<double> boundTimes;
};

class EkStoryboardBaseFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_allocator, m_allocator, false, &m_manager),
                  EkOk);
        m_effect = m_snippets.parse("<effect name='fastBlur'/>");
        m_context =
            std::make_unique<CEkStoryboardEffectInstanceContext>(m_effect.get(), nullptr, nullptr);
    }
    // Frames go back before the manager and the allocator that made them are released.
    void TearDown() override
    {
        for (IEkVideoFrame* frame : m_frames)
            frame->Release();
        m_manager->Release();
        m_allocator->Release();
    }

    // The rect is written as width, height, centre x, centre y, so {64, 32, 3, 4} is a 64 by 32
    // image centred at (3, 4). The returned pointer is borrowed: m_frames holds the reference and
    // TearDown releases it, so a test must not release it too. EXPECT is used because the ASSERT
    // macros of gtest need a function that returns void.
    IEkVideoFrame* frame(SEkImagePosition rect, SEkRational ratio = {1, 1})
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_allocator->AllocateVideoFrame(EK_PIXFMT_RGBA, rect, ratio, {1, 1}, 0, &made),
                  EkOk);
        m_frames.push_back(made);
        return made;
    }

    EkStoryboardEffectSnippets m_snippets;
    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    // Declared before m_context, which is built from its raw pointer. Members are destroyed in
    // reverse order, so the context goes before the data it was given.
    std::unique_ptr<SEkStoryboardEffectInfo> m_effect;
    std::unique_ptr<CEkStoryboardEffectInstanceContext> m_context;
    std::vector<IEkVideoFrame*> m_frames;
};

TEST_F(EkStoryboardBaseFilterTest, IdentityTestRunsAtUnitGainWithZeroGeometry)
{
    // Without an instance context the base answers false and the override is not reached, hence
    // the empty vector.
    CRecordingFilter filter(m_snippets.type("fastBlur"), m_manager);
    EXPECT_FALSE(filter.testIdentity(nullptr, 10.0, nullptr));
    EXPECT_TRUE(filter.identityInfos.empty());

    // The frame has a non-zero size and centre on purpose. The zeros expected below therefore show
    // that the identity path does not fill in the frame's geometry, so an isIdentity override
    // cannot rely on frameRect or the pixel aspect ratio in the info.
    EXPECT_TRUE(filter.testIdentity(m_context.get(), 125.5, frame({64, 32, 3, 4})));
    ASSERT_EQ(filter.identityInfos.size(), 1u);
    const SEkStoryboardFilterRenderInfo& info = filter.identityInfos[0];
    EXPECT_EQ(info.time, 125.5);
    EXPECT_EQ(info.rgbGain, 1.0f);
    EXPECT_EQ(info.frameRect.width, 0);
    EXPECT_EQ(info.frameRect.centerX, 0);
    EXPECT_EQ(info.pixelAspectRatio.num, 0);
    EXPECT_EQ(info.pixelAspectRatio.den, 0);
}

TEST_F(EkStoryboardBaseFilterTest, RenderFrameHandsOverTheInputGeometryAndGain)
{
    CRecordingFilter filter(m_snippets.type("fastBlur"), m_manager);
    // Width and height, the two centre coordinates and the two halves of the ratio all differ
    // within their pair, so a swapped field would be noticed. 2.5 and 40.0 are exact in binary,
    // which allows plain equality.
    IEkVideoFrame* input = frame({64, 32, 3, 4}, {4, 3});
    IEkVideoFrame* output = frame({64, 32, 3, 4}, {4, 3});
    EXPECT_TRUE(filter.renderFrame(m_context.get(), 40.0, 2.5f, input, output));
    ASSERT_EQ(filter.renderInfos.size(), 1u);
    const SEkStoryboardFilterRenderInfo& info = filter.renderInfos[0];
    EXPECT_EQ(info.time, 40.0);
    EXPECT_EQ(info.rgbGain, 2.5f);
    EXPECT_EQ(info.frameRect.width, 64);
    EXPECT_EQ(info.frameRect.height, 32);
    EXPECT_EQ(info.frameRect.centerX, 3);
    EXPECT_EQ(info.frameRect.centerY, 4);
    EXPECT_EQ(info.pixelAspectRatio.num, 4);
    EXPECT_EQ(info.pixelAspectRatio.den, 3);
}

TEST_F(EkStoryboardBaseFilterTest, RenderFrameRefusesMissingAndMismatchingFrames)
{
    CRecordingFilter filter(m_snippets.type("fastBlur"), m_manager);
    IEkVideoFrame* input = frame({64, 32, 0, 0});
    struct SCase {
        const char* title;
        IEkVideoFrame* output;
        const char* message; // null: refused without a word
    };
    // Apart from the missing output, each row departs from the input in a single property: width
    // 32 instead of 64, centre x 1 instead of 0, or ratio 2:1 instead of 1:1.
    const SCase cases[] = {
        {"no output", nullptr, nullptr},
        {"other size", frame({32, 32, 0, 0}), "Input/Output image position mismatch!"},
        {"other centre", frame({64, 32, 1, 0}), "Input/Output image position mismatch!"},
        {"other ratio", frame({64, 32, 0, 0}, {2, 1}),
         "Input/Output image pixel aspect ratio mismatch!"},
    };
    for (const SCase& c : cases) {
        // A new capture for each case, so a message logged by an earlier row cannot satisfy a
        // later one.
        EkLogCapture log;
        EXPECT_FALSE(filter.renderFrame(m_context.get(), 0.0, 1.0f, input, c.output)) << c.title;
        if (c.message)
            EXPECT_TRUE(log.contains(c.message)) << c.title << ": " << log.text();
        else
            EXPECT_EQ(log.text(), "") << c.title;
    }
    // A missing context or input is refused even though the other arguments would match.
    EXPECT_FALSE(filter.renderFrame(nullptr, 0.0, 1.0f, input, input));
    EXPECT_FALSE(filter.renderFrame(m_context.get(), 0.0, 1.0f, nullptr, input));
    // Checked once at the end, because no refused call may have reached the override.
    EXPECT_TRUE(filter.renderInfos.empty());
}

TEST_F(EkStoryboardBaseFilterTest, PrepareSettingsStoresTheGainThenBindsAtTheInfoTime)
{
    CRecordingFilter filter(m_snippets.type("fastBlur"), m_manager);
    // Created with one reference, which the Release at the end of the test gives back.
    auto* settings = new CEkEffectSettings(nullptr);
    SEkStoryboardFilterRenderInfo info;
    info.time = 77.25;
    info.rgbGain = 3.0f;
    filter.prepareSettings(m_context.get(), info, settings);
    EXPECT_EQ(settings->GetSdrToHdrGain(), 3.0f);
    EXPECT_EQ(filter.boundTimes, std::vector<double>{77.25});
    settings->Release();
}

TEST_F(EkStoryboardBaseFilterTest, EngineSubEffectIsNothingWithoutAHostEffect)
{
    CRecordingFilter filter(m_snippets.type("fastBlur"), m_manager);
    filter.getEngineSubEffect("fast blur", nullptr);
    // Starts as a non-null pointer that is never dereferenced. Finding null afterwards proves that
    // the call writes its result even when it has nothing to return. The call before it passes no
    // place for a result and only has to return.
    IEkVideoEffect* effect = reinterpret_cast<IEkVideoEffect*>(this);
    filter.getEngineSubEffect("fast blur", &effect);
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(filter.getEffectType(), m_snippets.type("fastBlur"));
    EXPECT_TRUE(filter.initRenderer(nullptr));
    EXPECT_TRUE(filter.getResourceFolder().isEmpty());
}

} // namespace
