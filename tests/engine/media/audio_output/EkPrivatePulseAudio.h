#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// One read of the monitor recording: the frames it held after the read and
// when the read returned, on the monotonic clock.
struct SEkMonitorArrival {
    int64_t frames = 0;
    int64_t monotonicNs = 0;
};

// A PulseAudio server of the test's own: a null sink "ek_sink", its runtime,
// state and configuration folders under `folder`, reached on a loopback port,
// no autospawn, stopped by the destructor. alsaConfigPath() points ALSA's default PCM at it through
// the pulse plugin.
struct SEkSinkLatency {
    int64_t currentUs = -1;
    int64_t configuredUs = -1;
};

class CEkPrivatePulseAudio {
public:
    explicit CEkPrivatePulseAudio(const std::string& folder);
    ~CEkPrivatePulseAudio();

    // Starts the server and waits until its socket answers; false on failure.
    bool start();
    void stop();
    const std::string& alsaConfigPath() const { return m_alsaConfigPath; }

    static constexpr int kRecordingRate = 44100;

    // Records the sink's monitor (44100 Hz, 2 channels, s16) with parec
    // until stopRecording; true once samples flow. Reads of a few
    // milliseconds arrive soon after the server took their samples, but the
    // sink then runs with a latency that short too; 0 leaves both to parec.
    bool startRecording(int readMilliseconds = 0);
    std::vector<int16_t> stopRecording();
    // Every read of the last recording, in order.
    std::vector<SEkMonitorArrival> arrivals() const;
    // The null sink's latency as the server reports it now, in
    // microseconds: what it holds now and what it is configured to hold;
    // both -1 when it does not answer.
    SEkSinkLatency sinkLatency() const;

private:
    // The environment of the server and of its clients: everything they
    // write lands in the folder.
    std::vector<std::string> environment() const;
    std::string server() const;
    // The process writes its output to the file, or to the descriptor when
    // there is no file.
    pid_t spawn(const std::vector<std::string>& arguments, const std::string& output,
                int outputFd = -1) const;
    void readRecording(int fd);

    std::string m_folder;
    int m_port = -1;
    std::string m_alsaConfigPath;
    pid_t m_server = -1;
    pid_t m_recorder = -1;
    std::thread m_reader;
    mutable std::mutex m_recordingMutex;
    std::vector<char> m_recordingBytes;
    std::vector<SEkMonitorArrival> m_arrivals;
};
