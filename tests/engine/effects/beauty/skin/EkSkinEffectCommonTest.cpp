// What the five skin effects share: no renderer without a render context on
// the calling thread, and every frame one render takes given back when it
// is done, in both output formats.
#include "engine/effects/beauty/skin/EkAdvancedBeauty.h"
#include "engine/effects/beauty/skin/EkFreckleEffect.h"
#include "engine/effects/beauty/skin/EkInflationEffect.h"
#include "engine/effects/beauty/skin/EkLocalHighlightEffect.h"
#include "engine/effects/beauty/skin/EkNeatEffect.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "tests/engine/effects/beauty/skin/EkSkinEffectTestRig.h"
#include "tests/engine/effects/beauty/skin/EkSkinTestFaces.h"
#include "tests/support/EkLogCapture.h"

#include <thread>

namespace {

using Allocation = EkRecordingFrameAllocator::SAllocation;

// Both sides are even, so the half-size blur frame checked below is exactly 96 x 72.
constexpr int32_t kSkinEffectCommonWidth = 192, kSkinEffectCommonHeight = 144;

// Holds two faces shared by the whole suite, since making the reference head runs a Python script.
// The suite owns both pointers; effects receive them only as parameter values.
class EkSkinEffectCommonTest : public EkSkinEffectTest {
protected:
    void SetUp() override
    {
        // The base class must go first: it registers the built-in effects and sets up the rig that
        // the tests render with.
        EkSkinEffectTest::SetUp();
        // Made once, inside a test (the reference writes into its folder).
        if (!s_humanFace) {
            // This pointer also stands for `s_mouthFace` in the check above and in the teardown,
            // so the two have to be made and released together.
            s_humanFace = EkReferenceHumanMaskFace(kSkinEffectCommonWidth, kSkinEffectCommonHeight);
            s_mouthFace = new CEkStoryboard3DFakeFaceLandmarks();
            s_mouthFace->values(0) = EkMouthBandFace();
        }
    }
    static void TearDownTestSuite()
    {
        if (s_humanFace) {
            s_humanFace->release();
            s_mouthFace->release();
        }
        // Cleared so that a repeated run of the suite in the same process makes new faces instead
        // of using released ones.
        s_humanFace = nullptr;
        s_mouthFace = nullptr;
    }

    // Each effect with settings that make it draw.
    struct SEffect {
        // Serves both as the name the effect is created by and as the label in failure messages.
        const char* name;
        SetValues values;
    };
    // The setters read the static faces when they are called, not when the list is built, so they
    // may run only after SetUp has made the faces.
    static std::vector<SEffect> effects()
    {
        return {
            {"inflation",
             [](IEkEffectSettings* v) {
                 v->SetFloatVal(CEkInflationEffectDesc::ParamRadius, 6.0);
             }},
            {"freckle",
             [](IEkEffectSettings* v) { v->SetIntVal(CEkFreckleEffectDesc::ParamLevel, 2); }},
            {"neat",
             [](IEkEffectSettings* v) { v->SetFloatVal(CEkNeatEffectDesc::ParamIntensity, 1.0); }},
            {"local highlight",
             [](IEkEffectSettings* v) {
                 v->SetArbDataVal(CEkLocalHighlightEffectDesc::ParamFace, s_mouthFace);
             }},
            {"advanced beauty",
             [](IEkEffectSettings* v) {
                 using Desc = CEkAdvancedBeautyDesc;
                 v->SetArbDataVal(Desc::ParamFace, s_humanFace);
                 for (const int32_t id : {Desc::ParamRemoveDarkCircles, Desc::ParamBrightenEyes,
                                          Desc::ParamWhitenTeeth})
                     v->SetFloatVal(id, 0.5);
             }},
        };
    }

    static CEkHumanMaskLandmarks* s_humanFace;
    static CEkStoryboard3DFakeFaceLandmarks* s_mouthFace;
};

CEkHumanMaskLandmarks* EkSkinEffectCommonTest::s_humanFace = nullptr;
CEkStoryboard3DFakeFaceLandmarks* EkSkinEffectCommonTest::s_mouthFace = nullptr;

TEST_F(EkSkinEffectCommonTest, WithoutARenderContextTheRendererDoesNotStart)
{
    // Each effect is rendered twice with the same instance, frames and settings, first on a thread
    // without a context and then on this one. Only the thread differs, so the first failure is due
    // to the missing context, and the second render shows that it does not stick.
    for (const SEffect& e : effects()) {
        IEkVideoEffect* made = composite(e.name);
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                        {kSkinEffectCommonWidth, kSkinEffectCommonHeight, 0, 0});
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                      {kSkinEffectCommonWidth, kSkinEffectCommonHeight, 0, 0});
        IEkEffectSettings* v = settings(made);
        e.values(v);
        // A new capture for each effect, so a message logged by an earlier one cannot satisfy the
        // check.
        EkLogCapture log;
        // Starts as success, so the check fails unless the render really reports the error. The
        // thread is joined before the result is read.
        EkResult result = EkOk;
        // A thread of its own has no context current.
        std::thread([&] { result = made->Render(&input, 1, out, v, nullptr, 0); }).join();
        EXPECT_EQ(result, EkErrNoRenderContext) << e.name;
        EXPECT_TRUE(log.contains("InitRenderer() failed")) << e.name << log.text();
        // On the render thread it starts.
        EXPECT_EQ(made->Render(&input, 1, out, v, nullptr, 0), EkOk) << e.name;
    }
}

TEST_F(EkSkinEffectCommonTest, EveryFrameARenderTakesIsGivenBack)
{
    const EkRgbaImage source = EkSkinTestPicture(kSkinEffectCommonWidth, kSkinEffectCommonHeight);
    for (const SEffect& e : effects())
        for (const SEkTestFormat& format : kEkTestFormats) {
            const std::string what = std::string(e.name) + " " + format.name;
            // Only the effect's own frames go through the recorder. Its dependents use the rig's
            // manager, so their frames do not show up in the counts below.
            IEkVideoEffect* made = recorded(e.name);
            IEkVideoFrame* input =
                gpuFrame(format.format, {kSkinEffectCommonWidth, kSkinEffectCommonHeight, 0, 0},
                         source, true);
            IEkEffectSettings* v = settings(made);
            e.values(v);
            // The second render runs on the renderer the first one started, with a new output
            // frame, so it covers the reuse path as well as the start.
            for (int32_t render = 0; render < 2; ++render) {
                IEkVideoFrame* out = gpuFrame(
                    format.format, {kSkinEffectCommonWidth, kSkinEffectCommonHeight, 0, 0});
                ASSERT_EQ(made->Render(&input, 1, out, v, nullptr, 0), EkOk) << what;
                // Without this the count below would prove nothing: a render that took no frames
                // would also leave none held.
                EXPECT_FALSE(m_recorder->allocations.empty()) << what;
                // The highlight's blur frame is 8-bit and half size whatever the output.
                if (std::string(e.name) == "local highlight") {
                    // The whole list is compared, so one extra or differently sized frame fails.
                    // For the 192 x 144 output the entry is 96 x 72, also when the output format
                    // is not 8-bit.
                    const std::vector<Allocation> blur = {{EK_PIXFMT_TEXTURE_RGBA8,
                                                           kSkinEffectCommonWidth / 2,
                                                           kSkinEffectCommonHeight / 2}};
                    EXPECT_EQ(m_recorder->allocations, blur) << what;
                }
                // Called after every render, so that a frame still held is reported against the
                // render that took it. The next pass then expects a list with its own frames
                // alone.
                EXPECT_EQ(m_recorder->forget(), 0u) << what << ": frames still held";
            }
        }
}

} // namespace
