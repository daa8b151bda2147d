/*
 * Serves FFmpeg from an engine file, either whole or limited to a byte region, and chooses which
 * custom I/O a path gets. The create functions check their arguments and go through make(), which
 * opens the file before building the AVIO context. The file's own position is absolute; read() and
 * seek() translate through m_start and m_end, so that FFmpeg sees a region beginning at 0.
 */
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

CEkEkFileCustomFFMpegIO::CEkEkFileCustomFFMpegIO(const CEkString& path, int64_t start, int64_t end)
    : CEkBaseCustomFFMpegIO(path), m_file(new CEkFile(path)), m_start(start), m_end(end)
{
}

CEkEkFileCustomFFMpegIO::~CEkEkFileCustomFFMpegIO()
{
    m_file->close();
}

std::unique_ptr<CEkEkFileCustomFFMpegIO>
CEkEkFileCustomFFMpegIO::make(const CEkString& path, int64_t start, int64_t end, int32_t bufferSize)
{
    std::unique_ptr<CEkEkFileCustomFFMpegIO> io(new CEkEkFileCustomFFMpegIO(path, start, end));
    // On failure the unique_ptr destroys the half-made object, which closes the file.
    if (!io->open() || !io->createIOContext(bufferSize))
        return nullptr;
    return io;
}

std::unique_ptr<CEkEkFileCustomFFMpegIO> CEkEkFileCustomFFMpegIO::create(const CEkString& path,
                                                                         int32_t bufferSize)
{
    if (path.isEmpty())
        return nullptr;
    if (!isProperBufferSize(bufferSize))
        return nullptr;
    // Start 0 with end -1 makes hasRegion() false, so no bounds are applied.
    return make(path, 0, -1, bufferSize);
}

std::unique_ptr<CEkEkFileCustomFFMpegIO>
CEkEkFileCustomFFMpegIO::createRegion(const CEkString& path, int64_t start, int64_t end,
                                      int32_t bufferSize)
{
    if (path.isEmpty() || start < 0 || (end >= 0 && end <= start))
        return nullptr;
    return make(path, start, end, bufferSize);
}

bool CEkEkFileCustomFFMpegIO::open()
{
    if (m_start < 0 || (m_end >= 0 && m_start >= m_end))
        return false;
    if (!m_file->open(CEkIODevice::ReadOnly)) {
        ekCritical("CEkFile::open() failed for %s", path().toUtf8().constData());
        return false;
    }
    const int64_t size = m_file->size();
    // In a file of 1000 bytes the region [200, 1000) fits, while a start of 1000 or an end of 1001
    // does not. Start 0 passes even for an empty file.
    const bool fits = (m_start == 0 || m_start < size) && (m_end < 0 || size >= m_end);
    if (!fits || (m_start != 0 && !m_file->seek(m_start))) {
        m_file->close();
        return false;
    }
    return true;
}

int32_t CEkEkFileCustomFFMpegIO::read(uint8_t* buffer, int32_t size)
{
    if (!m_file->isOpen())
        return AVERROR_UNKNOWN;
    int64_t wanted = size;
    // For the region [100, 300) with the file at 280, a request for 32768 bytes is cut to 20; at
    // 300 it is cut to 0. An empty read is reported below as AVERROR_EOF, which is how FFmpeg
    // expects to learn of the end.
    if (m_end >= 0)
        wanted = std::max<int64_t>(0, std::min<int64_t>(wanted, m_end - m_file->pos()));
    const int64_t got = m_file->read(reinterpret_cast<char*>(buffer), wanted);
    if (got == 0)
        return AVERROR_EOF;
    if (got < 0) {
        ekCritical("Failed to read bytes from file: %s", path().toUtf8().constData());
        return AVERROR_UNKNOWN;
    }
    return int32_t(got);
}

int32_t CEkEkFileCustomFFMpegIO::write(const uint8_t* buffer, int32_t size)
{
    if (!m_file->isOpen())
        return AVERROR_UNKNOWN;
    const int64_t written = m_file->write(reinterpret_cast<const char*>(buffer), size);
    if (written < 0) {
        ekCritical("Failed to write bytes to CEkFile %s", path().toUtf8().constData());
        return AVERROR_UNKNOWN;
    }
    return int32_t(written);
}

int64_t CEkEkFileCustomFFMpegIO::seek(int64_t offset, int32_t whence)
{
    if (!m_file->isOpen())
        return -1;
    const int64_t fileSize = m_file->size();
    // A size query moves nothing and ignores the offset: [100, 300) answers 200, and [100, -1) in
    // a file of 1000 bytes answers 900.
    if (whence & AVSEEK_SIZE) {
        if (!hasRegion())
            return fileSize;
        return m_end >= 0 ? m_end - m_start : fileSize - m_start;
    }
    int64_t target;
    // AVSEEK_FORCE is a flag beside the origin; left in, it would send a forced SEEK_CUR or
    // SEEK_END to the default case.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_CUR:
        target = offset + m_file->pos();
        break;
    case SEEK_END:
        target = offset + fileSize;
        break;
    default:
        target = offset + m_start;
        break;
    }
    // A target equal to m_end is allowed, and the next read there finds nothing left.
    if (hasRegion() && (target < m_start || (m_end >= 0 && target > m_end)))
        return -1;
    if (!m_file->seek(target))
        return -1;
    // Back to region terms: offset 50 from the start of [100, 300) puts the file at 150 and
    // returns 50.
    return target - m_start;
}

const AVOutputFormat* CEkEkFileCustomFFMpegIO::guessOutputFormat() const
{
    // Goes by the name alone, without reading the contents; null when no muxer matches it.
    return av_guess_format(nullptr, path().toLocal8Bit().constData(), nullptr);
}

bool EkIsHttpPath(const CEkString& path)
{
    return path.startsWith(CEkString("http://")) || path.startsWith(CEkString("https://"));
}

std::unique_ptr<CEkBaseCustomFFMpegIO> EkCreateCustomFFMpegIO(const CEkString& path, bool allowWeb,
                                                              CEkWebReaderManager* manager)
{
    // Null also comes back when the chosen create() fails, so it does not by itself mean that
    // FFmpeg can open the path by name.
    if (path.startsWith(CEkString(":/")))
        return CEkEkFileCustomFFMpegIO::create(path, EkCustomIOBufferSize);
    if (allowWeb && manager && EkIsHttpPath(path))
        return CEkRegionWebReaderFFMpegIO::create(path, manager, EkCustomIOBufferSize);
    return nullptr;
}
