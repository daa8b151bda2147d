// Recording a capture through the real engine with the emulated device: in
// the engine's capture sub-states 1 and 3 the engine writes the file itself
// (the processor's frames and the device's sound through the capture
// description's audio effects); otherwise the device records by itself.
// Nothing in the system starts capture, so these tests post the source's
// events and put the engine in its capture state themselves.
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/thread/EkSyncEvent.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/catalogue/EkBuiltinAppFxCatalogue.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/audio/EkCustomAudioEffectContext.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/streaming/processor/EkStreamingCapturedVideoFrameGrabberCallback.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/source/EkStreamingCaptureFxDesc.h"
#include "engine/streaming/source/EkVideoSourceCaptureEvents.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kLiveWindow = 7;

std::string streamsOf(const std::string& file)
{
    return EkReadCommandOutput("ffprobe -v error -show_entries stream=codec_type,width,height "
                               "-of csv=p=0 '" +
                               file + "'");
}

int64_t packetsOf(const std::string& file, const char* stream)
{
    const std::string count = EkReadCommandOutput(
        std::string("ffprobe -v error -count_packets -select_streams ") + stream +
        " -show_entries stream=nb_read_packets -of csv=p=0 '" + file + "'");
    return count.empty() ? 0 : std::stoll(count);
}

// The loudest sample of the file's sound in decibels (-91 for silence).
double peakDecibelsOf(const std::string& file)
{
    const std::string report = EkReadCommandOutput("ffmpeg -nostdin -v info -i '" + file +
                                                   "' -af volumedetect -f null - 2>&1");
    const size_t at = report.find("max_volume: ");
    return at == std::string::npos ? 0.0 : std::stod(report.substr(at + 12));
}

// Replaces every buffer by a square wave of a quarter of full scale.
class CToneCallback : public CEkLightUnknown, public IEkCustomAudioEffectCallback {
public:
    EK_DECLARE_IUNKNOWN

    void GetAcceptedSampleFormats(std::vector<int32_t>* formats) override
    {
        *formats = {EK_SAMPLE_FMT_S16};
    }
    int32_t Process(IEkAudioSamples** inputs, int, int32_t, IEkAudioSamples** output,
                    IEkAudioSamplesAllocator* allocator, int64_t, int64_t, int64_t) override
    {
        IEkAudioSamples* input = inputs[0];
        const int32_t count = input->GetActualSampleCount();
        const int32_t channels = input->GetChannelCount();
        SEkAudioSampleBuffers buffers;
        if (EkFailed(allocator->AllocateAudioSamples(EK_SAMPLE_FMT_S16, input->GetSampleRate(),
                                                     count, channels, output)) ||
            EkFailed((*output)->GetSampleBuffers(&buffers)))
            return EkErrUnexpected;
        auto* samples = reinterpret_cast<int16_t*>(buffers.planes[0]);
        for (int32_t i = 0; i < count * channels; ++i)
            samples[i] = (i / channels / 50) % 2 ? 8192 : -8192;
        (*output)->SetActualSampleCount(count);
        (*output)->SetTimestamp(input->GetTimestamp());
        return EkOk;
    }
    void Flush(IEkAudioSamplesAllocator*, int32_t, IEkAudioSamples**) override {}
    void OnEffectDetached() override {}

private:
    ~CToneCallback() override = default;
};

// Gives the instance's engine context the tone callback.
bool attachTone(CEkAppFxInstance* instance)
{
    IEkEffectContext* context = nullptr;
    instance->getEngineEffect(&context, true);
    IEkCustomAudioEffectContext* custom = nullptr;
    const bool found =
        context && EkSucceeded(context->QueryInterface(EkIID_IEkCustomAudioEffectContext,
                                                       reinterpret_cast<void**>(&custom)));
    if (found) {
        auto* tone = new CToneCallback;
        custom->SetCallback(tone);
        tone->Release();
        custom->Release();
    }
    if (context)
        context->Release();
    return found;
}

class EkVideoSourceRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.engine);
        EkRegisterBuiltinEffectsOnce();
    }

    // The engine in a capture state, the processor running, the emulated
    // device's preview going; false when no frame came.
    bool startCapture(uint32_t state, uint32_t subState, CEkStreamingCaptureFxDesc* desc = nullptr,
                      uint32_t captureFlags = 0)
    {
        // Setting the callback stops the engine: first.
        rig.engine->setCallback(&reports);
        rig.engine->setState(state, subState, false);
        // Made on the GUI thread, as a request that enters these states would.
        rig.engine->ensureFileWriter();
        rig.engine->setCurrentIds(0, kLiveWindow);
        CEkObject::postEvent(rig.engine->components().videoProcessor->receiver(),
                             new CEkEvent(EkVideoProcessorStartEventType));
        post(new CEkVideoSourceStartCaptureEvent(0, 0, captureFlags, desc));
        return waitForFrames(1);
    }

    void post(CEkEvent* event)
    {
        CEkObject::postEvent(rig.engine->components().videoSource->receiver(), event);
    }

    bool waitForFrames(size_t count)
    {
        return EkWaitUntil([&] { return reports.liveWindow().size() >= count; });
    }

    // Records `frames` frames (a second by default) of capture to the file,
    // counted from the first frame written (the writer reports its time).
    bool record(const std::string& file, size_t frames = 25)
    {
        post(new CEkVideoSourceStartRecordingEvent(CEkString::fromUtf8(file.c_str()), 1.0f, {}, 0));
        if (!EkWaitUntil([&] { return reported("started 0") && durationReports() > 0; }))
            return false;
        return waitForFrames(reports.liveWindow().size() + frames);
    }

    // Stops the recording and waits for the source's answer: the file is
    // finished then.
    bool stopAndWait()
    {
        CEkSyncEvent answered;
        post(new CEkVideoSourceStopRecordingEvent(&answered));
        return answered.wait(60000);
    }

    bool reported(const std::string& line) const
    {
        const std::vector<std::string>& lines = reports.recordingReports;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    size_t durationReports() const
    {
        const std::vector<std::string>& lines = reports.recordingReports;
        return size_t(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("duration ", 0) == 0;
        }));
    }

    void TearDown() override
    {
        if (rig.engine) {
            rig.engine->stop(0);
            rig.engine->setCallback(&rig.reports);
        }
    }

    EkVideoSourceRig rig;
    EkEngineReports reports;
};

struct SEngineRecordingCase {
    uint32_t subState;
    bool waitForFile;
};

class EkVideoSourceEngineRecording : public EkVideoSourceRecording,
                                     public ::testing::WithParamInterface<SEngineRecordingCase> {};

} // namespace

// The engine writes the preview's frames and the device's sound. A stop with
// a reply handle answers once the file is finished; one without it does not
// wait, and the file is finished when status 5 comes. While the engine
// records (state 2) the writer reports the time recorded (which `record`
// waits for).
TEST_P(EkVideoSourceEngineRecording, WritesPictureAndSound)
{
    const SEngineRecordingCase& recording = GetParam();
    const std::string file = EkFreshTestFolder() + "/capture.mp4";
    ASSERT_TRUE(startCapture(EkStreamingEngineCaptureRecording, recording.subState));
    ASSERT_TRUE(record(file));
    if (recording.waitForFile) {
        ASSERT_TRUE(stopAndWait());
    }
    else {
        post(new CEkVideoSourceStopRecordingEvent);
        ASSERT_TRUE(EkWaitUntil([&] { return reported("finished 0"); }));
    }
    EXPECT_EQ(streamsOf(file), "video,720,1280\naudio\n");
    EXPECT_GT(packetsOf(file, "v"), 0);
    // The device's silence, as no effect touches it.
    EXPECT_LT(peakDecibelsOf(file), -80.0);
    ASSERT_TRUE(EkWaitUntil([&] { return reported("finished 0"); }));
    EXPECT_FALSE(reported("error 0"));
}

INSTANTIATE_TEST_SUITE_P(SubStates, EkVideoSourceEngineRecording,
                         ::testing::Values(SEngineRecordingCase{1, true},
                                           SEngineRecordingCase{3, false}),
                         [](const ::testing::TestParamInfo<SEngineRecordingCase>& info) {
                             return "SubState" + std::to_string(info.param.subState) +
                                    (info.param.waitForFile ? "_StopWaitsForTheFile"
                                                            : "_StopReturnsAtOnce");
                         });

// The source's own stop (here through the engine's) ends the recording and
// waits for the file.
TEST_F(EkVideoSourceRecording, EngineStopFinishesTheFile)
{
    const std::string file = EkFreshTestFolder() + "/capture.mp4";
    ASSERT_TRUE(startCapture(EkStreamingEngineCaptureRecording, 1));
    ASSERT_TRUE(record(file));
    rig.engine->stop(0);
    EXPECT_EQ(streamsOf(file), "video,720,1280\naudio\n");
    EXPECT_TRUE(reported("finished 0"));
}

// The application's audio effect on the capture description turns the
// device's silence into a tone: the recorded sound is loud only when the
// capture's audio effects ran over it.
TEST_F(EkVideoSourceRecording, CaptureAudioEffectsShapeTheRecordedSound)
{
    std::unique_ptr<CEkAppFxDesc> custom(EkCreateAudioAppFxDesc("Audio Custom Effect"));
    ASSERT_TRUE(custom);
    CEkAppFxInstance* instance = custom->createInstance();
    ASSERT_TRUE(attachTone(instance));
    auto* desc = new CEkStreamingCaptureFxDesc;
    desc->audioEffects.emplace_back(custom->getEngineEffectName(), instance);
    instance->release();

    const std::string file = EkFreshTestFolder() + "/capture.mp4";
    ASSERT_TRUE(startCapture(EkStreamingEngineCaptureRecording, 1, desc));
    ASSERT_TRUE(record(file));
    ASSERT_TRUE(stopAndWait());
    rig.engine->stop(0);
    desc->release();
    EXPECT_EQ(streamsOf(file), "video,720,1280\naudio\n");
    EXPECT_GT(peakDecibelsOf(file), -20.0);
}

TEST_F(EkVideoSourceRecording, UnusableFolderIsARecordingError)
{
    const std::string folder = EkFreshTestFolder();
    std::ofstream(folder + "/file") << "x";
    ASSERT_TRUE(startCapture(EkStreamingEngineCaptureRecording, 1));
    post(new CEkVideoSourceStartRecordingEvent(
        CEkString::fromUtf8((folder + "/file/capture.mp4").c_str()), 1.0f, {}, 0));
    ASSERT_TRUE(EkWaitUntil([&] { return reported("error 0"); }));
    EXPECT_FALSE(reported("started 0"));
}

// The device's reports of the time it recorded reach the application only
// while the device itself records and the engine is in its recording state.
TEST_F(EkVideoSourceRecording, DeviceRecordingDurationsOnlyWhileTheDeviceRecords)
{
    const std::string folder = EkFreshTestFolder();
    ASSERT_TRUE(startCapture(EkStreamingEngineCaptureRecording, 0));
    rig.source()->onRecordingDuration(0, 111, 1);
    post(new CEkVideoSourceStartRecordingEvent(CEkString::fromUtf8((folder + "/a.mp4").c_str()),
                                               1.0f, {}, 0));
    ASSERT_TRUE(EkWaitUntil([&] { return reported("started 0"); }));
    rig.source()->onRecordingDuration(0, 222, 2);
    ASSERT_TRUE(EkWaitUntil([&] { return reported("duration 0 222 2"); }));
    ASSERT_TRUE(stopAndWait());
    rig.engine->stop(0);
    EXPECT_EQ(durationReports(), 1u);

    // In the preview state nothing goes out; the engine's stop delivers what
    // was queued.
    reports.recordingReports.clear();
    ASSERT_TRUE(startCapture(EkStreamingEngineCapturePreview, 0));
    post(new CEkVideoSourceStartRecordingEvent(CEkString::fromUtf8((folder + "/b.mp4").c_str()),
                                               1.0f, {}, 0));
    ASSERT_TRUE(EkWaitUntil([&] { return reported("started 0"); }));
    rig.source()->onRecordingDuration(0, 333, 3);
    rig.engine->stop(0);
    EXPECT_EQ(durationReports(), 0u);
    EXPECT_TRUE(reported("finished 0"));
}

namespace {

// Counts the captured frames' host copies.
class CCapturedFrames : public IEkStreamingCapturedVideoFrameGrabberCallback {
public:
    void onCapturedVideoFrameGrabbed(IEkVideoFrame* frame, int64_t) override
    {
        if (frame && frame->GetMemoryLocation() != EkMemoryLocationGpu)
            ++hostFrames;
    }
    std::atomic<int> hostFrames{0};
};

} // namespace

// With grabbing asked for (capture flag 0x1), the device's host copies reach
// the engine's captured-frame grabber.
TEST_F(EkVideoSourceRecording, GrabbedCaptureFramesReachTheEngine)
{
    CCapturedFrames grabbed;
    rig.engine->setCapturedFrameGrabberCallback(&grabbed);
    ASSERT_TRUE(startCapture(EkStreamingEngineCapturePreview, 0, nullptr, 0x1));
    EXPECT_TRUE(EkWaitUntil([&] { return grabbed.hostFrames.load() >= 2; }));
    rig.engine->stop(0);
    rig.engine->setCapturedFrameGrabberCallback(nullptr);
}
