// Media files arrive from anywhere: probing any bytes through the engine's
// custom FFmpeg I/O must give a record or a failure, never a crash, an
// out-of-bounds access or a record that breaks its own limits.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"
#include "engine/media/probing/EkMediaProbing.h"

#include "fuzz/support/EkFuzzCheck.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The input as an in-memory file behind the custom I/O.
class CEkMemoryFFMpegIO : public CEkBaseCustomFFMpegIO {
public:
    explicit CEkMemoryFFMpegIO(const std::vector<uint8_t>& bytes)
        : CEkBaseCustomFFMpegIO(CEkString("fuzz.mp4")), m_bytes(bytes)
    {
        createIOContext(4096);
    }
    bool open() override { return true; }
    int32_t read(uint8_t* buffer, int32_t size) override
    {
        // The position stays between 0 and the size, since seek refuses targets outside that range
        // and read advances by at most what is left, so this subtraction cannot wrap.
        const size_t left = m_bytes.size() - m_position;
        if (left == 0)
            return AVERROR_EOF;
        const size_t count = std::min(left, size_t(size));
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return int32_t(count);
    }
    int64_t seek(int64_t offset, int32_t whence) override
    {
        // A size query: it returns the length and leaves the position where it was.
        if (whence & AVSEEK_SIZE)
            return int64_t(m_bytes.size());
        const int64_t base = whence == SEEK_CUR   ? int64_t(m_position)
                             : whence == SEEK_END ? int64_t(m_bytes.size())
                                                  : 0;
        // With 100 bytes, SEEK_END and offset -8 give 92. A target equal to the size is accepted,
        // and the next read then reports the end.
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(m_bytes.size()))
            return -1;
        m_position = size_t(target);
        return target;
    }

private:
    // Held by reference, so the vector must outlive this object; the entry point declares bytes
    // before io, which destroys them in the right order.
    const std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        EkSetLogFilterLevel(0);
        return true;
    }();
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);
    CEkMemoryFFMpegIO io(bytes);
    AVFormatContext* context = avformat_alloc_context();
    if (!io.attachToFormatContext(context)) {
        // The context was not opened yet, so it is freed directly instead of closed.
        avformat_free_context(context);
        return 0;
    }
    // On failure avformat_open_input frees the context it was given, so freeing it again here
    // would be a double free.
    if (avformat_open_input(&context, "", nullptr, nullptr) < 0)
        return 0;
    CEkString error;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        EkCheckAVStreams(context, EkAVFileTypeVideo, true, true, &error);
        SEkAVFileInfo info;
        if (EkGetAVFileInfoFFMpeg(context, false, io.path(), EkAVFileTypeVideo, true, true, &info,
                                  &error) == EkOk) {
            EkFuzzCheck(info.duration > 0);
            EkFuzzCheck(info.audioStreamCount >= 0 && info.audioStreamCount <= 8);
            EkFuzzCheck(info.videoStreamCount == 0 || info.videoStreamInfo.width > 0);
            EkFuzzCheck(info.videoStreamInfo.displayRotation >= 0 &&
                        info.videoStreamInfo.displayRotation <= 3);
        }
    }
    // Reached also when stream info or the record failed, so an opened context is closed on each
    // path, while io is still alive.
    avformat_close_input(&context);
    return 0;
}
