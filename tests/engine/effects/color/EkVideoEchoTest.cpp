// "video echo": the layer selection and passes, the picture against numpy's
// weighted layers (pass counts 1 to 3, short opacity and colour lists,
// history trimmed and refilled as the counts change), and the failures: no
// context, no frame for the history.
#include "engine/effects/color/EkVideoEcho.h"
#include "engine/effects/color/EkFxValueArray.h"
#include "engine/effects/color/EkVideoEchoContext.h"
#include "engine/effects/color/EkVideoEchoLayers.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"
#include "tests/engine/effects/color/EkTestClip.h"

namespace {

constexpr int32_t kVideoEchoWidth = 40;
constexpr int32_t kVideoEchoHeight = 24;

// The first pass takes 8 layers. Later ones take 7, because their first slot carries the result so
// far. The counts sit on both sides of the limits: 8 fits one pass, 9 needs a second, 15 (8 + 7)
// still fits two, and 22 (8 + 7 + 7) fills three.
TEST(EkVideoEchoLayersTest, PassCountsFollowTheFrameCount)
{
    const std::pair<int32_t, size_t> cases[] = {{2, 1}, {8, 1}, {9, 2}, {15, 2}, {22, 3}};
    for (const auto& [frameCount, passCount] : cases) {
        const auto passes = EkVideoEchoPasses(EkVideoEchoGains(frameCount, {}), {});
        ASSERT_EQ(passes.size(), passCount) << "F " << frameCount;
        for (size_t i = 0; i < passes.size(); ++i) {
            // Only the last pass draws to the output. The ones before it must be marked so that
            // their results are kept for the next pass.
            EXPECT_EQ(passes[i].intermediate, i + 1 < passes.size()) << "F " << frameCount;
            // Every pass after the first starts from the one before at full strength.
            if (i > 0) {
                EXPECT_EQ(passes[i].slots[0].layer, SEkVideoEchoPass::kPreviousPass);
                EXPECT_EQ(passes[i].slots[0].opacity, 1.0f);
            }
        }
    }
    // F 22: 8 layers, then 7 and 7 after the carried result.
    const auto passes = EkVideoEchoPasses(EkVideoEchoGains(22, {}), {});
    // Layers 0 to 7 went into the first pass, so the second begins with layer 8 in slot 1. It ends
    // with 14, and the third holds 15 to 21 in slots 1 to 7.
    EXPECT_EQ(passes[1].slots[1].layer, 8);
    EXPECT_EQ(passes[2].slots[7].layer, 21);
}

TEST(EkVideoEchoLayersTest, EmptySlotsRepeatTheLastLayerAndAddNothing)
{
    // Two layers leave six of the eight slots over. These must still name a valid layer, and with
    // an opacity and gain of zero it cannot affect the sum.
    const auto passes = EkVideoEchoPasses(EkVideoEchoGains(2, {}), {});
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].slots[0].layer, 0);
    EXPECT_EQ(passes[0].slots[1].layer, 1);
    for (size_t slot = 2; slot < 8; ++slot) {
        EXPECT_EQ(passes[0].slots[slot].layer, 1);
        EXPECT_EQ(passes[0].slots[slot].opacity, 0.0f);
        EXPECT_EQ(passes[0].slots[slot].gain, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    }
    // Without a list the oldest layer is blue and the newest red.
    EXPECT_NEAR(passes[0].slots[0].gain[2], 1.0f, 1e-6f);
    EXPECT_NEAR(passes[0].slots[1].gain[0], 1.0f, 1e-6f);
    // 0.2 is the opacity used when no list is given.
    EXPECT_NEAR(passes[0].slots[1].opacity, 0.2f, 1e-6f);
}

TEST(EkVideoEchoLayersTest, ShortListsRepeatTheirLastValue)
{
    // Ten layers get two colours: layer 0 takes the first, and the later ones repeat the second.
    // The fourth value of a colour does not reach the gains.
    const auto gains = EkVideoEchoGains(10, {{0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 1.0f}});
    EXPECT_EQ(gains[0], (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(gains[9], (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    // Opacities go by position in the pass: the second pass's layers take
    // elements 1 to 7, not 8 and on.
    std::vector<float> opacities;
    // The elements are all different, 0.05, 0.10 and so on up to 0.60, so the value found in a
    // slot tells which element it came from.
    for (int32_t i = 0; i < 12; ++i)
        opacities.push_back(0.05f * float(i + 1));
    const auto passes = EkVideoEchoPasses(gains, opacities);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_FLOAT_EQ(passes[0].slots[0].opacity, 0.05f);
    // Slot 1 of the second pass holds layer 8. Indexed by layer it would get 0.45, but indexed by
    // slot it gets element 1, which is 0.10.
    EXPECT_FLOAT_EQ(passes[1].slots[1].opacity, 0.10f);
    const auto single = EkVideoEchoPasses(gains, {0.7f});
    EXPECT_FLOAT_EQ(single[0].slots[5].opacity, 0.7f);
    EXPECT_FLOAT_EQ(single[1].slots[2].opacity, 0.7f);
}

// The arguments are the number of layers, the interval and the length of the history. Entry 0 is
// the newest, and the result lists the oldest first.
TEST(EkVideoEchoLayersTest, EveryIntervalthEntryOldestRepeated)
{
    // Three layers two frames apart need entries 4, 2 and 0, so a history of at least five frames.
    // Below, four layers would need 6, 4, 2 and 0, but a history of three ends at entry 2, which
    // then stands in for 6 and 4.
    EXPECT_EQ(EkVideoEchoLayerEntries(3, 2, 6), (std::vector<size_t>{4, 2, 0}));
    // A short history fills the missing layers with its oldest selected entry.
    EXPECT_EQ(EkVideoEchoLayerEntries(4, 2, 3), (std::vector<size_t>{2, 2, 2, 0}));
    EXPECT_EQ(EkVideoEchoLayerEntries(3, 1, 1), (std::vector<size_t>{0, 0, 0}));
    // An empty history has no entry to repeat, so the list is empty and a caller must not index
    // it.
    EXPECT_TRUE(EkVideoEchoLayerEntries(3, 1, 0).empty());
}

class EkVideoEchoTest : public EkCorrectionEffectTest {
protected:
    void SetUp() override
    {
        EkCorrectionEffectTest::SetUp();
        // An ffmpeg clip whose frames get the banded alpha columns.
        m_clip = EkTestClip(kVideoEchoWidth, kVideoEchoHeight, 24);
        // The longest clip below takes 24 steps and expectClip() indexes m_clip by step, so a
        // shorter clip has to stop the test here.
        ASSERT_EQ(m_clip.size(), 24u);
        for (EkRgbaImage& frame : m_clip)
            for (int32_t y = 0; y < kVideoEchoHeight; ++y)
                for (int32_t x = 0; x < kVideoEchoWidth; ++x) {
                    // Multiplying x by 3 avoids dividing the width of 40, which 3 does not divide:
                    // columns 0 to 13 are opaque, 14 to 26 half transparent and 27 to 39 fully
                    // transparent.
                    const float alpha = x * 3 < kVideoEchoWidth       ? 1.0f
                                        : x * 3 < 2 * kVideoEchoWidth ? 0.5f
                                                                      : 0.0f;
                    float* pixel = &frame[(size_t(y) * kVideoEchoWidth + size_t(x)) * 4];
                    // Colours are multiplied by alpha and rounded to whole 8-bit codes, so an
                    // RGBA8 texture holds them exactly. White at half alpha becomes 128/255, the
                    // same as its rounded alpha, so a colour does not exceed its alpha.
                    for (int32_t c = 0; c < 3; ++c)
                        pixel[c] = std::round(pixel[c] * alpha * 255.0f) / 255.0f;
                    pixel[3] = std::round(alpha * 255.0f) / 255.0f;
                }
    }
    void TearDown() override
    {
        // The contexts go before the base class tears down, because they may still hold frames of
        // the rig.
        for (IEkEffectContext* context : m_contexts)
            context->Release();
        EkCorrectionEffectTest::TearDown();
    }

    // The fixture keeps the reference and releases it in TearDown(), so callers must not. If
    // creation fails, the test is marked as failed and null is returned.
    IEkEffectContext* newContext(IEkVideoEffect* of)
    {
        IEkEffectContext* made = nullptr;
        EXPECT_EQ(of->CreateContext(false, &made), EkOk);
        if (made)
            m_contexts.push_back(made);
        return made;
    }

    // Renders the clip's first frames with each step's frame count and
    // interval, alternating orientations, and compares the last output with
    // numpy's composite.
    void expectClip(const std::vector<std::pair<int32_t, int32_t>>& steps,
                    const std::vector<float>& opacities, const std::vector<SEkColor>& colors,
                    const std::string& what)
    {
        for (const SEkTestFormat& format : kEkTestFormats) {
            // Each format gets its own effect and history, so frames of one format are not mixed
            // into the echoes of the other.
            IEkVideoEffect* echo = effect("video echo");
            IEkEffectSettings* values = settings(echo);
            setArrays(echo, values, opacities, colors);
            IEkEffectContext* history = newContext(echo);
            EkRgbaImage frames, result;
            // There may be no more steps than clip frames. The settings change from step to step
            // while the history carries on, which is what lets a test lower and raise the counts
            // in mid-clip.
            for (size_t i = 0; i < steps.size(); ++i) {
                EkRgbaImage frame = m_clip[i];
                if (!format.eightBit)
                    for (float& value : frame)
                        value = EkHalfToFloat(EkFloatToHalf(value));
                // The frames are collected after the half-float rounding, so numpy weighs the same
                // values the textures hold.
                frames.insert(frames.end(), frame.begin(), frame.end());
                values->SetIntVal(CEkVideoEchoDesc::ParamEchoFrameCount, steps[i].first);
                values->SetIntVal(CEkVideoEchoDesc::ParamEchoFrameInterval, steps[i].second);
                // Odd frames are stored bottom-up, so a single output blends layers of both
                // orientations. A history that lost the orientation would blend upside-down
                // layers.
                IEkVideoFrame* input = gpuFrame(
                    format.format, {kVideoEchoWidth, kVideoEchoHeight, 0, 0}, frame, i % 2 == 1);
                IEkVideoFrame* output =
                    gpuFrame(format.format, {kVideoEchoWidth, kVideoEchoHeight, 0, 0});
                const EkRgbaImage before = picture(input);
                ASSERT_EQ(echo->Render(&input, 1, output, values, history, 0), EkOk);
                // The input is read, never written.
                ASSERT_EQ(picture(input), before);
                // Only the last step's picture is kept, so the reference describes the end of the
                // clip. The steps before it serve to build up the history.
                result = picture(output);
            }
            // Empty lists are written as [], which leaves the script to apply the same defaults as
            // the effect. The alpha of a colour is not written.
            std::ostringstream json;
            json << "{\"steps\": [";
            for (size_t i = 0; i < steps.size(); ++i)
                json << (i ? ", " : "") << "[" << steps[i].first << ", " << steps[i].second << "]";
            json << "], \"opacities\": [";
            for (size_t i = 0; i < opacities.size(); ++i)
                json << (i ? ", " : "") << opacities[i];
            json << "], \"colors\": [";
            for (size_t i = 0; i < colors.size(); ++i)
                json << (i ? ", " : "") << "[" << colors[i].red << ", " << colors[i].green << ", "
                     << colors[i].blue << "]";
            json << "], \"eightBit\": " << (format.eightBit ? "true" : "false") << "}";
            // The input holds all the frames one after another, but the answer is one picture,
            // hence the separate pixel count at the end.
            const EkRgbaImage reference = EkNumpyPictureReference(
                std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) + "/EkGrainAndTimeReference.py",
                "echo", frames, kVideoEchoWidth, kVideoEchoHeight, json.str(),
                size_t(kVideoEchoWidth) * kVideoEchoHeight);
            EkExpectCodesWithin(result, reference, 2.0f, 2.0f, format.eightBit,
                                what + " " + format.name);
        }
    }

    void setArrays(IEkVideoEffect* echo, IEkEffectSettings* values,
                   const std::vector<float>& opacities, const std::vector<SEkColor>& colors)
    {
        IEkEffectDescriptor* descriptor = nullptr;
        ASSERT_EQ(echo->GetDescriptor(&descriptor), EkOk);
        CEkFxArbitraryData* data = nullptr;
        // An empty list is not set at all, so the effect falls back on its defaults. Passing an
        // empty array instead would test something else.
        if (!opacities.empty()) {
            descriptor->CreateArbitraryData(CEkVideoEchoDesc::ParamOpacityArray, &data);
            // The cast relies on the descriptor creating the array type that belongs to this
            // parameter, so the id and the type must be changed together.
            static_cast<CEkFloatArray*>(data)->values() = opacities;
            values->SetArbDataVal(CEkVideoEchoDesc::ParamOpacityArray, data);
            data->release();
        }
        if (!colors.empty()) {
            descriptor->CreateArbitraryData(CEkVideoEchoDesc::ParamColorArray, &data);
            static_cast<CEkColorArray*>(data)->values() = colors;
            values->SetArbDataVal(CEkVideoEchoDesc::ParamColorArray, data);
            data->release();
        }
        // Balances GetDescriptor() above. The arrays are released in the same way, as soon as they
        // have been handed to the settings.
        descriptor->Release();
    }

    std::vector<EkRgbaImage> m_clip;
    std::vector<IEkEffectContext*> m_contexts;
};

// Steps of a clip rendered with one frame count and interval throughout.
std::vector<std::pair<int32_t, int32_t>> constant(size_t frames, int32_t count, int32_t interval)
{
    return std::vector<std::pair<int32_t, int32_t>>(frames, {count, interval});
}

// The first clip has one frame for 15 layers. Each of the others runs longer than its frame count,
// for example 24 frames for 22 layers, so its last output has a full set of different layers and
// old frames have had to drop out.
TEST_F(EkVideoEchoTest, LayersMatchNumpysWeightedSumForOneToThreePasses)
{
    // The first frame alone fills every layer; then one pass, two and three.
    expectClip(constant(1, 15, 1), {}, {}, "F 15 first frame");
    expectClip(constant(3, 2, 1), {}, {}, "F 2");
    expectClip(constant(9, 8, 1), {}, {}, "F 8");
    expectClip(constant(12, 9, 1), {}, {}, "F 9");
    expectClip(constant(24, 22, 1), {}, {}, "F 22");
}

TEST_F(EkVideoEchoTest, ShortOpacityAndColourListsAndAnInterval)
{
    // Five layers three frames apart reach back 4 * 3 = 12 frames, so the 16 steps fill the
    // history completely.
    expectClip(constant(16, 5, 3), {0.6f}, {{0.0f, 0.5f, 1.0f, 1.0f}}, "one value each, K 3");
    // Eleven layers take two passes. The second holds layers 8, 9 and 10 in slots 1 to 3, with
    // opacities 0.5, 0.9 and 0.9 again, because the list has run out.
    expectClip(constant(12, 11, 1), {0.3f, 0.5f, 0.9f},
               {{1.0f, 0.0f, 0.0f, 1.0f}, {0.2f, 1.0f, 0.4f, 1.0f}}, "two colours, F 11");
}

TEST_F(EkVideoEchoTest, HistoryIsTrimmedAndRefilledAsTheCountsChange)
{
    // Four layers two frames apart need 7 frames, so after 10 steps the history is full before the
    // counts change.
    std::vector<std::pair<int32_t, int32_t>> steps = constant(10, 4, 2);
    // Lowered: trimmed to two frames; raised again: the oldest repeats until
    // the history has grown.
    steps.insert(steps.end(), {{2, 1}, {5, 2}, {5, 2}});
    // At the end the history holds 2 + 2 = 4 frames, while five layers at an interval of 2 want
    // entries 8, 6, 4, 2 and 0. The first three are missing, so entry 2 is used four times. Had
    // the old frames survived the trimming, entry 4 would still be there and the picture would
    // differ.
    expectClip(steps, {}, {}, "F 4 K 2, then F 2 K 1, then F 5 K 2");
}

TEST_F(EkVideoEchoTest, ARenderWithoutAContextIsRefused)
{
    IEkVideoEffect* echo = effect("video echo");
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                    {kVideoEchoWidth, kVideoEchoHeight, 0, 0}, m_clip[0], true);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoEchoWidth, kVideoEchoHeight, 0, 0});
    EkLogCapture log;
    // Without a context there is nowhere to keep earlier frames, so the call is refused with an
    // error and not treated as a first frame.
    EXPECT_EQ(echo->Render(&input, 1, output, settings(echo), nullptr, 0), EkErrNullPointer);
    EXPECT_TRUE(log.contains("Effect context object is missing!")) << log.text();
}

TEST_F(EkVideoEchoTest, NoFrameForTheHistoryKeepsItEmptyAndCopiesTheInput)
{
    // This effect cannot get a frame of its own, so it has nowhere to copy the input for the
    // history.
    IEkVideoEffect* echo = effectWithoutFrames("video echo");
    IEkEffectSettings* values = settings(echo);
    IEkEffectContext* history = newContext(echo);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                    {kVideoEchoWidth, kVideoEchoHeight, 0, 0}, m_clip[5], false);
    IEkVideoFrame* output =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoEchoWidth, kVideoEchoHeight, 0, 0});
    EkLogCapture log;
    // The failure is repeated to show that it adds up to nothing: no half-made entries remain, and
    // each call reports the error again.
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_EQ(echo->Render(&input, 1, output, values, history, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Video echo could not keep the frame!")) << log.text();
    EXPECT_EQ(static_cast<CEkVideoEchoContext*>(history)->size(), 0u);
    // The comparison can be exact because SetUp() rounded the clip to whole 8-bit codes, which an
    // RGBA8 frame stores without loss.
    EXPECT_EQ(picture(output), m_clip[5]);
}

TEST_F(EkVideoEchoTest, ResetEmptiesTheHistory)
{
    IEkVideoEffect* echo = effect("video echo");
    IEkEffectSettings* values = settings(echo);
    IEkEffectContext* history = newContext(echo);
    // Four frames under the default settings, which must keep at least that many for the check
    // below to hold.
    for (size_t i = 0; i < 4; ++i) {
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                        {kVideoEchoWidth, kVideoEchoHeight, 0, 0}, m_clip[i], true);
        IEkVideoFrame* output =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoEchoWidth, kVideoEchoHeight, 0, 0});
        ASSERT_EQ(echo->Render(&input, 1, output, values, history, 0), EkOk);
    }
    auto* echoHistory = static_cast<CEkVideoEchoContext*>(history);
    EXPECT_EQ(echoHistory->size(), 4u);
    // ResetState() drops the frames but not the context, which stays owned by the fixture and is
    // released in TearDown().
    history->ResetState();
    EXPECT_EQ(echoHistory->size(), 0u);
}

} // namespace
