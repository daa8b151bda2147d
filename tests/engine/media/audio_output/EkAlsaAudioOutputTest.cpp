#include "engine/media/audio_output/EkAudioOutputBackend.h"
#include "engine/media/audio_output/EkLinuxAudioOutputDeviceInfo.h"
#include "tests/engine/media/audio_output/EkPrivatePulseAudio.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Each beep has a pitch of its own so that their order shows in the recording.
constexpr double kBeepHz[] = {500, 750, 1000, 1500, 2000};
constexpr int kBeepFrames = kRate * 80 / 1000;
constexpr int kGapFrames = kRate * 120 / 1000;

// Stereo s16 frames: a gap, then each beep of [first, last) followed by a gap.
std::vector<int16_t> beepPattern(size_t first, size_t last)
{
    std::vector<int16_t> samples(size_t(kGapFrames) * 2, 0);
    for (size_t beep = first; beep < last; ++beep) {
        const double hz = kBeepHz[beep];
        for (int i = 0; i < kBeepFrames; ++i) {
            const auto value = int16_t(10000 * std::sin(2 * kPi * hz * i / kRate));
            samples.push_back(value);
            samples.push_back(value);
        }
        samples.insert(samples.end(), size_t(kGapFrames) * 2, 0);
    }
    return samples;
}

// The pitch of each loud stretch of the left channel, in order: loudness in
// 10 ms windows, pitch from the zero crossings inside the stretch.
std::vector<double> beepPitches(const std::vector<int16_t>& stereo)
{
    constexpr size_t kWindow = kRate / 100;
    const size_t frames = stereo.size() / 2;
    std::vector<double> pitches;
    size_t stretchStart = 0;
    bool inStretch = false;
    for (size_t window = 0; window * kWindow <= frames; ++window) {
        const size_t begin = window * kWindow;
        const size_t end = std::min(frames, begin + kWindow);
        double energy = 0;
        for (size_t i = begin; i < end; ++i)
            energy += double(stereo[2 * i]) * stereo[2 * i];
        const bool loud = end > begin && std::sqrt(energy / double(end - begin)) > 1000;
        if (loud && !inStretch) {
            stretchStart = begin;
        }
        else if (!loud && inStretch) {
            // Half a period between zero crossings, from the first to the last.
            size_t first = 0, last = 0, crossings = 0;
            for (size_t i = stretchStart + 1; i < begin; ++i) {
                if ((stereo[2 * i - 2] < 0) == (stereo[2 * i] < 0))
                    continue;
                first = crossings++ ? first : i;
                last = i;
            }
            // A beep that a busy machine let run dry comes in pieces of one
            // pitch: slivers are passed over and pieces joined.
            const double pitch = (crossings - 1) / 2.0 * kRate / double(last - first);
            const bool sliver = crossings < 2 || last - first < kRate / 50;
            if (!sliver && (pitches.empty() || std::abs(pitches.back() - pitch) > pitch * 0.05))
                pitches.push_back(pitch);
        }
        inStretch = loud;
    }
    return pitches;
}

// Feeds the whole pattern without blocking, retrying while the device is
// full, then waits until the device has played everything.
void play(IEkAudioOutput* device, const std::vector<int16_t>& samples)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    const int64_t total = int64_t(samples.size() * 2);
    for (int64_t done = 0; done < total;) {
        const int64_t taken =
            device->Write(bytes + done, std::min(total - done, device->GetPeriodSize()));
        ASSERT_GE(taken, 0);
        done += taken;
        if (taken == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 1000 && device->GetBufferedSize() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // What the device played still travels through the server to parec.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

class AlsaOverPulseAudio : public testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<CEkPrivatePulseAudio>(EkFreshTestFolder());
        ASSERT_TRUE(m_server->start());
        m_target.backend = EkAudioOutputAlsaOrNull;
        m_target.alsaConfigPath = m_server->alsaConfigPath();
    }

    std::unique_ptr<CEkPrivatePulseAudio> m_server;
    SEkAudioOutputTarget m_target;
};

IEkAudioOutput* createDevice(const CEkAbstractAudioOutputDeviceInfo* info)
{
    IEkAudioOutputFactory* factory = nullptr;
    CreateAudioOutputFactory(info, &factory);
    IEkAudioOutput* device = nullptr;
    EXPECT_EQ(factory->CreateAudioOutput(info->preferredFormat(), &device), EkOk);
    factory->Release();
    return device;
}

TEST_F(AlsaOverPulseAudio, PlaysEveryBeepInOrderAcrossAnUnderrun)
{
    CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(m_target);
    const auto* description = dynamic_cast<const CEkLinuxAudioOutputDeviceInfo*>(info);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->backend(), EkAudioOutputAlsa);
    std::vector<int32_t> rates, sizes;
    info->supportedSampleRates(&rates);
    info->supportedSampleSizes(&sizes);
    EXPECT_NE(std::find(rates.begin(), rates.end(), 44100), rates.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());

    IEkAudioOutput* device = createDevice(info);
    info->release();
    ASSERT_TRUE(device->Start());
    EXPECT_EQ(device->GetPeriodSize(), 7056);
    ASSERT_TRUE(m_server->startRecording());
    // The device runs dry between the two halves and starts again.
    play(device, beepPattern(0, 2));
    play(device, beepPattern(2, std::size(kBeepHz)));
    device->Stop();
    device->Release();

    const std::vector<double> pitches = beepPitches(m_server->stopRecording());
    ASSERT_EQ(pitches.size(), std::size(kBeepHz));
    for (size_t i = 0; i < pitches.size(); ++i)
        EXPECT_NEAR(pitches[i], kBeepHz[i], kBeepHz[i] * 0.05) << "beep " << i;
}

// The A/V sync bench times recorded frames by the reads that brought them
// and reads the sink's latency from the server.
TEST_F(AlsaOverPulseAudio, MonitorReadsAccountForEveryRecordedFrameAndTheSinkReportsItsLatency)
{
    ASSERT_TRUE(m_server->startRecording(5));
    const SEkSinkLatency latency = m_server->sinkLatency();
    EXPECT_GE(latency.currentUs, 0);
    EXPECT_GT(latency.configuredUs, 0);
    const std::vector<int16_t> samples = m_server->stopRecording();
    const std::vector<SEkMonitorArrival> arrivals = m_server->arrivals();
    ASSERT_FALSE(arrivals.empty());
    for (size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GT(arrivals[i].frames, arrivals[i - 1].frames);
        EXPECT_GE(arrivals[i].monotonicNs, arrivals[i - 1].monotonicNs);
    }
    EXPECT_EQ(arrivals.back().frames, int64_t(samples.size() / 2));

    m_server->stop();
    EXPECT_EQ(m_server->sinkLatency().currentUs, -1);
}

TEST_F(AlsaOverPulseAudio, WithTheServerStoppedBothOpensFail)
{
    CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(m_target);
    IEkAudioOutput* device = createDevice(info);
    info->release();
    m_server->stop();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(device->Start());
        EXPECT_EQ(device->GetState(), EkAudioOutputClosed);
        EXPECT_EQ(device->GetLastError(), EkAudioOutputOpenError);
    }
    device->Release();

    // A description made now finds no ALSA device and takes the null device.
    info = CreateAudioOutputDeviceInfo(m_target);
    EXPECT_EQ(dynamic_cast<const CEkLinuxAudioOutputDeviceInfo*>(info)->backend(),
              EkAudioOutputPacedNull);
    info->release();
}

TEST_F(AlsaOverPulseAudio, WritesFailOnceTheServerHasGone)
{
    CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(m_target);
    IEkAudioOutput* device = createDevice(info);
    info->release();
    ASSERT_TRUE(device->Start());
    const std::vector<int16_t> silence(size_t(device->GetPeriodSize() / 2));
    const auto* bytes = reinterpret_cast<const uint8_t*>(silence.data());
    ASSERT_EQ(device->Write(bytes, device->GetPeriodSize()), device->GetPeriodSize());
    m_server->stop();
    int64_t result = 0;
    for (int i = 0; i < 1000 && result >= 0; ++i) {
        result = device->Write(bytes, device->GetPeriodSize());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(device->GetLastError(), EkAudioOutputWriteError);
    device->Release();
}

} // namespace
