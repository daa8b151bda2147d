#pragma once

#include "engine/core/text/EkString.h"
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"

#include <chrono>
#include <memory>
#include <string>

struct AVFormatContext;

// An opened container and the custom I/O it reads through, if any, closed
// together. Paths beginning ":/" go through the engine's files; HTTP(S)
// addresses through the web reader manager's cached blocks when one is
// given, else opened percent-encoded, with a read time-out and a deadline
// for the whole open so that a stalled server cannot block the caller;
// everything else by its name in the system's 8-bit code page.
class CEkFFmpegInput {
public:
    CEkFFmpegInput() = default;
    CEkFFmpegInput(const CEkFFmpegInput&) = delete;
    CEkFFmpegInput& operator=(const CEkFFmpegInput&) = delete;
    ~CEkFFmpegInput() { close(); }

    // 0, or the negative FFmpeg error of avformat_open_input. setupError is
    // set when the custom I/O could not be made or attached (with the text
    // the failing step names).
    int open(const CEkString& path, std::string* setupError = nullptr,
             CEkWebReaderManager* webManager = nullptr);
    void close();

    AVFormatContext* context() const { return m_context; }
    // Network reads give up this long after open started.
    static constexpr std::chrono::seconds kNetworkTimeout{5};

private:
    static int interrupted(void* opaque);

    AVFormatContext* m_context = nullptr;
    std::unique_ptr<CEkBaseCustomFFMpegIO> m_io;
    std::chrono::steady_clock::time_point m_deadline;
};
