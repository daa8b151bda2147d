#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A PulseAudio server of the test's own: a null sink "ek_sink", its runtime,
// state and configuration folders under `folder`, reached on a loopback port,
// no autospawn, stopped by the destructor. alsaConfigPath() points ALSA's default PCM at it through
// the pulse plugin.
class CEkPrivatePulseAudio {
public:
    explicit CEkPrivatePulseAudio(const std::string& folder);
    ~CEkPrivatePulseAudio();

    // Starts the server and waits until its socket answers; false on failure.
    bool start();
    void stop();
    const std::string& alsaConfigPath() const { return m_alsaConfigPath; }

    // Records the sink's monitor (44100 Hz, 2 channels, s16) with parec into
    // a raw file until stopRecording; true once samples flow.
    bool startRecording();
    std::vector<int16_t> stopRecording();

private:
    // The environment of the server and of its clients: everything they
    // write lands in the folder.
    std::vector<std::string> environment() const;
    std::string server() const;
    pid_t spawn(const std::vector<std::string>& arguments, const std::string& output) const;

    std::string m_folder;
    int m_port = -1;
    std::string m_alsaConfigPath;
    std::string m_recording;
    pid_t m_server = -1;
    pid_t m_recorder = -1;
};
