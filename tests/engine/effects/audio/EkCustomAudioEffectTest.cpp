/*
 * Tests the effect that passes audio to a callback supplied by the user of the engine. The
 * callback is not set on the effect but on its context, which is reached through QueryInterface,
 * so different contexts can have different callbacks. A render converts the input to a form the
 * callback accepts, calls Process and passes on its output. The tests tell three outcomes apart:
 * no callback is an error, a working callback supplies the output, and a failing one leaves the
 * input as the result.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"

#include "engine/effects/audio/EkCustomAudioEffect.h"

namespace {

// Records what it is given and answers with a copy of it halved, or fails.
class EkTestCallback : public CEkLightUnknown, public IEkCustomAudioEffectCallback {
public:
    EK_DECLARE_IUNKNOWN

    EkTestCallback(std::vector<int32_t> formats, bool fail)
        : m_formats(std::move(formats)), m_fail(fail)
    {
    }

    void GetAcceptedSampleFormats(std::vector<int32_t>* formats) override { *formats = m_formats; }
    // Notes what arrived before deciding whether to fail. On success it returns the input itself
    // as the output and adds a reference, because the receiver of an output releases it. On
    // failure the output is not touched.
    int32_t Process(IEkAudioSamples** inputs, int count, int32_t, IEkAudioSamples** output,
                    IEkAudioSamplesAllocator*, int64_t, int64_t, int64_t) override
    {
        EXPECT_EQ(count, 1);
        seenFormat = inputs[0]->GetSampleFormat();
        seenChannels = inputs[0]->GetChannelCount();
        seenTimestamp = inputs[0]->GetTimestamp();
        if (m_fail)
            return EkErrUnexpected;
        *output = inputs[0];
        inputs[0]->AddRef();
        return EkOk;
    }
    // Counts the call and leaves the tail pointer alone, so it has no buffered audio to offer.
    void Flush(IEkAudioSamplesAllocator*, int32_t, IEkAudioSamples**) override { ++flushes; }
    void OnEffectDetached() override {}

    // The starting values cannot come from a real input here, so a check against them fails if
    // Process was never called.
    int32_t seenFormat = -1;
    int32_t seenChannels = 0;
    int64_t seenTimestamp = 0;
    int flushes = 0;

private:
    // Being private, it keeps the object off the stack and forces its end to go through Release.
    ~EkTestCallback() override = default;

    std::vector<int32_t> m_formats;
    bool m_fail;
};

struct SEkCustomRun {
    EkRef<IEkAudioSamples> output;
    EkResult result;
};

// Wraps one render with settings fetched for the call. The result is returned and not checked,
// because one test expects an error.
SEkCustomRun run(const EkAudioEffectRig& rig, IEkAudioEffect* effect, IEkEffectContext* context,
                 IEkAudioSamples* input)
{
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(effect);
    IEkAudioSamples* output = nullptr;
    const EkResult result =
        EkRenderAudioEffect(effect, rig.manager(), &input, 1, settings.get(), context, 0, &output);
    return {EkRef<IEkAudioSamples>(output), result};
}

} // namespace

TEST(EkCustomAudioEffect, CallbackReceivesTheFormatItAccepts)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> effect = rig.effect("custom_audio_effect");
    IEkEffectContext* rawContext = nullptr;
    ASSERT_EQ(effect->CreateContext(&rawContext), EkOk);
    EkRef<IEkEffectContext> context(rawContext);
    // Mono planar float differs from what the callback will accept in sample type, layout and
    // channel count, so a conversion has to happen.
    EkRef<IEkAudioSamples> input =
        rig.samples(EK_SAMPLE_FMT_FLTP, 48000, 1, std::vector<float>{0.5f, -0.5f});
    input->SetTimestamp(1234);

    // Without a callback the render fails.
    EXPECT_EQ(run(rig, effect.get(), context.get(), input.get()).result, EkErrUnexpected);

    // The callback interface belongs to the context object. QueryInterface returns a counted
    // reference, and custom takes it over.
    void* object = nullptr;
    ASSERT_EQ(context->QueryInterface(EkIID_IEkCustomAudioEffectContext, &object), EkOk);
    EkRef<IEkCustomAudioEffectContext> custom(static_cast<IEkCustomAudioEffectContext*>(object));
    // The test keeps its own reference from new until the end, because it reads the recorded
    // fields after the render and the flush.
    auto* callback = new EkTestCallback({EK_SAMPLE_FMT_S16}, false);
    custom->SetCallback(callback);
    SEkCustomRun converted = run(rig, effect.get(), context.get(), input.get());
    EXPECT_EQ(converted.result, EkOk);
    EXPECT_EQ(callback->seenFormat, EK_SAMPLE_FMT_S16);
    EXPECT_EQ(callback->seenChannels, 2);
    // The converted samples are a new buffer, so the timestamp has to be copied to them
    // explicitly.
    EXPECT_EQ(callback->seenTimestamp, 1234);
    ASSERT_TRUE(converted.output);
    // Two mono frames became two stereo frames, which makes 4 interleaved values.
    EXPECT_EQ(EkAudioEffectRig::values<int16_t>(converted.output.get()).size(), 4u);

    IEkAudioSamples* tail = nullptr;
    // The flush must reach the callback exactly once, even when no settings are given.
    effect->Flush(context.get(), nullptr, &tail);
    EXPECT_EQ(callback->flushes, 1);
    callback->Release();
}

TEST(EkCustomAudioEffect, FailingCallbackLeavesTheAudioUnchanged)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> effect = rig.effect("custom_audio_effect");
    IEkEffectContext* rawContext = nullptr;
    ASSERT_EQ(effect->CreateContext(&rawContext), EkOk);
    EkRef<IEkEffectContext> context(rawContext);
    void* object = nullptr;
    ASSERT_EQ(context->QueryInterface(EkIID_IEkCustomAudioEffectContext, &object), EkOk);
    EkRef<IEkCustomAudioEffectContext> custom(static_cast<IEkCustomAudioEffectContext*>(object));
    auto* callback = new EkTestCallback({}, true);
    custom->SetCallback(callback);
    // The test gives up its reference before rendering, so from here on the context must keep the
    // callback alive by itself.
    callback->Release();
    EkRef<IEkAudioSamples> input =
        rig.samples(EK_SAMPLE_FMT_DBL, 48000, 2, std::vector<double>{0.5, -0.5});
    SEkCustomRun failed = run(rig, effect.get(), context.get(), input.get());
    // The callback's error does not reach the caller: the render reports success and returns the
    // very input object, still in double format. Without a callback the same call gives
    // EkErrUnexpected.
    EXPECT_EQ(failed.result, EkOk);
    EXPECT_EQ(failed.output.get(), input.get());
}
