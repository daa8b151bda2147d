/*
 * Runs a PulseAudio server with a null sink for audio tests, points ALSA's default device at it
 * and records what the sink plays. start() spawns the server on a loopback port and writes the
 * ALSA configuration once the port answers; it has to succeed before recording, since clients find
 * the server by that port. startRecording() spawns parec and a thread that drains its pipe, adding
 * bytes and arrival times under m_recordingMutex. stopRecording() ends parec first, which closes
 * the pipe and lets the thread finish, then joins it and copies the samples.
 */
#include "tests/engine/media/audio_output/EkPrivatePulseAudio.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

// Waits (polling; a bound, not a measurement) until `ready` holds.
template <typename Predicate>
bool waitUntil(Predicate ready)
{
    // The condition is tested before the deadline, so it is checked at least once, and a failure
    // takes about 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A loopback port that nothing listens on now.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    // The port in the address is still 0, which lets the kernel pick an unused one; getsockname
    // then reads back which.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// An accepted connection is proof enough; it is closed again without a byte exchanged.
bool portAnswers(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Signals the child and waits until it has exited, so no zombie remains. Setting the pid to -1
// makes a second call do nothing. The guard matters because kill() with 0 or -1 would signal a
// whole group of processes instead of one child.
void endProcess(pid_t* pid, int signal)
{
    if (*pid <= 0)
        return;
    kill(*pid, signal);
    int status = 0;
    waitpid(*pid, &status, 0);
    *pid = -1;
}

} // namespace

CEkPrivatePulseAudio::CEkPrivatePulseAudio(const std::string& folder)
    : m_folder(folder), m_alsaConfigPath(folder + "/asound.conf")
{
    for (const char* sub : {"/run", "/state", "/config"})
        std::filesystem::create_directories(folder + sub);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is exported.
    std::ofstream(folder + "/client.conf") << "autospawn = no\n";
    // The pulse plugin inside this process reads these; the folder holds the
    // cookie it would otherwise write to the home folder.
    setenv("PULSE_CLIENTCONFIG", (folder + "/client.conf").c_str(), 1);
    setenv("PULSE_COOKIE", (folder + "/cookie").c_str(), 1);
}

// The recorder goes first: its exit closes the pipe's write end, the reader sees the end of the
// data and the join returns. Destroying a thread that is still joinable would terminate the
// program.
CEkPrivatePulseAudio::~CEkPrivatePulseAudio()
{
    endProcess(&m_recorder, SIGTERM);
    if (m_reader.joinable())
        m_reader.join();
    stop();
}

// This replaces the inherited environment instead of adding to it. It holds no locale variables,
// so tools print the untranslated text that sinkLatency() looks for. PULSE_SERVER contains m_port,
// which must therefore be chosen before a process is spawned.
std::vector<std::string> CEkPrivatePulseAudio::environment() const
{
    return {"PATH=/usr/bin:/bin",
            "HOME=" + m_folder,
            "XDG_RUNTIME_DIR=" + m_folder + "/run",
            "PULSE_RUNTIME_PATH=" + m_folder + "/run",
            "PULSE_STATE_PATH=" + m_folder + "/state",
            "XDG_CONFIG_HOME=" + m_folder + "/config",
            "PULSE_CLIENTCONFIG=" + m_folder + "/client.conf",
            "PULSE_COOKIE=" + m_folder + "/cookie",
            "PULSE_SERVER=" + server()};
}

pid_t CEkPrivatePulseAudio::spawn(const std::vector<std::string>& arguments,
                                  const std::string& output, int outputFd) const
{
    // envp and argv hold bare pointers into these strings, so both lists must outlive the
    // posix_spawnp call.
    std::vector<std::string> environmentStrings = environment();
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (std::string& entry : environmentStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made in the child does not inherit close-on-exec, so a pipe opened with
    // O_CLOEXEC still works as its standard output.
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (output + ".log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawnp returns an error number and may leave pid undefined on failure, hence the reset
    // to -1 that callers test for.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string CEkPrivatePulseAudio::server() const
{
    return "tcp:127.0.0.1:" + std::to_string(m_port);
}

bool CEkPrivatePulseAudio::start()
{
    // A unix socket under the test's folder could pass the length such paths
    // may have, so the server listens on loopback; another process may take
    // the free port first, hence the retries.
    for (int attempt = 0; attempt < 3 && m_server <= 0; ++attempt) {
        // Each attempt takes a new port. It is set before spawn() because the child's environment
        // names it.
        m_port = freePort();
        m_server = spawn(
            {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disable-shm=yes", "--load=module-null-sink sink_name=ek_sink rate=44100 channels=2",
             "--load=module-native-protocol-tcp auth-anonymous=1 listen=127.0.0.1 port=" +
                 std::to_string(m_port)},
            m_folder + "/pulseaudio.out");
        // A server that stays silent is stopped, which sets m_server back to -1 and so allows the
        // next attempt.
        if (m_server > 0 && !waitUntil([this] { return portAnswers(m_port); }))
            stop();
    }
    if (m_server <= 0)
        return false;
    // Written only now because the text contains the port of the attempt that succeeded.
    std::ofstream(m_alsaConfigPath) << "pcm.!default {\n  type pulse\n  server \"" << server()
                                    << "\"\n  device \"ek_sink\"\n}\n";
    return true;
}

void CEkPrivatePulseAudio::stop()
{
    endProcess(&m_server, SIGTERM);
}

bool CEkPrivatePulseAudio::startRecording(int readMilliseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_recordingMutex);
        m_recordingBytes.clear();
        m_arrivals.clear();
    }
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of spawned processes; a stray copy of the
    // write end would delay the end of the data.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> command = {"parec",          "--device=ek_sink.monitor",
                                        "--format=s16le", "--rate=44100",
                                        "--channels=2",   "--raw"};
    if (readMilliseconds > 0)
        command.push_back("--latency-msec=" + std::to_string(readMilliseconds));
    m_recorder = spawn(command, m_folder + "/parec", fds[1]);
    // This process must drop its write end, or the reader would still wait after parec has exited.
    close(fds[1]);
    if (m_recorder <= 0) {
        close(fds[0]);
        return false;
    }
    // From here the thread owns the read end and closes it. If no data arrives in time, parec and
    // the thread keep running until stopRecording() or the destructor ends them.
    m_reader = std::thread(&CEkPrivatePulseAudio::readRecording, this, fds[0]);
    // The null sink runs on its own, so its monitor delivers silence at once.
    return waitUntil([this] {
        std::lock_guard<std::mutex> lock(m_recordingMutex);
        return !m_arrivals.empty();
    });
}

void CEkPrivatePulseAudio::readRecording(int fd)
{
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Taken before the lock, so that waiting for the mutex does not make the arrival look
        // later.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::lock_guard<std::mutex> lock(m_recordingMutex);
        m_recordingBytes.insert(m_recordingBytes.end(), buffer.data(), buffer.data() + count);
        // Counts the whole recording, not this read, at 4 bytes a frame: two reads of 4096 bytes
        // give 1024 and then 2048. A frame received in part is not counted yet.
        m_arrivals.push_back(
            {int64_t(m_recordingBytes.size() / 4), int64_t(now.tv_sec) * 1000000000 + now.tv_nsec});
    }
    close(fd);
}

std::vector<int16_t> CEkPrivatePulseAudio::stopRecording()
{
    endProcess(&m_recorder, SIGINT);
    // After the join the last bytes from the pipe are in the recording. It is kept, so arrivals()
    // still answers afterwards.
    if (m_reader.joinable())
        m_reader.join();
    std::lock_guard<std::mutex> lock(m_recordingMutex);
    // Two bytes make a sample; an odd last byte is dropped.
    std::vector<int16_t> samples(m_recordingBytes.size() / 2);
    std::copy_n(m_recordingBytes.data(), samples.size() * 2,
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

std::vector<SEkMonitorArrival> CEkPrivatePulseAudio::arrivals() const
{
    std::lock_guard<std::mutex> lock(m_recordingMutex);
    return m_arrivals;
}

SEkSinkLatency CEkPrivatePulseAudio::sinkLatency() const
{
    const std::string listing = m_folder + "/sinks.txt";
    const pid_t pactl = spawn({"pactl", "list", "sinks"}, listing);
    int status = 0;
    SEkSinkLatency latency;
    // Waiting for pactl to exit ensures that the listing is complete before it is read. On any
    // failure the result keeps its -1 defaults.
    if (pactl <= 0 || waitpid(pactl, &status, 0) != pactl || status != 0)
        return latency;
    // "Latency: 1234 usec, configured 5678 usec"
    std::ifstream file(listing);
    std::string word, unit;
    while (file >> word) {
        if (word == "Latency:") {
            // For the line above this reads 1234, then skips "usec," and "configured", then reads
            // 5678.
            file >> latency.currentUs >> unit >> word >> latency.configuredUs;
            break;
        }
    }
    return latency;
}
