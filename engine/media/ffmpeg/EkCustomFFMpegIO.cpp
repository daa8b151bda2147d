/*
 * Bridges FFmpeg's AVIO callbacks to the virtual read() and seek() of an engine I/O object. A
 * derived class first calls createIOContext(), which builds the AVIO context around the object
 * itself; attachToFormatContext() then probes the format, rewinds and lends that context to a
 * format context. The object keeps ownership of the AVIO context and its buffer and frees both
 * when destroyed.
 */
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"

#include "engine/core/log/EkMessageLogger.h"

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
}

namespace {

int readPacket(void* opaque, uint8_t* buffer, int size)
{
    return static_cast<CEkBaseCustomFFMpegIO*>(opaque)->read(buffer, size);
}

int64_t seekStream(void* opaque, int64_t offset, int whence)
{
    return static_cast<CEkBaseCustomFFMpegIO*>(opaque)->seek(offset, whence);
}

} // namespace

CEkBaseCustomFFMpegIO::~CEkBaseCustomFFMpegIO()
{
    if (m_ioContext) {
        // avio_context_free() leaves the buffer alone, and FFmpeg may have replaced the one given
        // at creation, so the current pointer is freed.
        av_freep(&m_ioContext->buffer);
        avio_context_free(&m_ioContext);
    }
}

bool CEkBaseCustomFFMpegIO::isProperBufferSize(int32_t bufferSize)
{
    if (bufferSize >= 1024 && bufferSize <= 1048576)
        return true;
    ekCritical("Improper buffer size!");
    return false;
}

int32_t CEkBaseCustomFFMpegIO::write(const uint8_t*, int32_t)
{
    return AVERROR_UNKNOWN;
}

bool CEkBaseCustomFFMpegIO::createIOContext(int32_t bufferSize)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(size_t(bufferSize)));
    if (!buffer)
        return false;
    m_ioContext = avio_alloc_context(buffer, bufferSize, m_writable ? 1 : 0, this, readPacket,
                                     nullptr, seekStream);
    if (!m_ioContext) {
        // No context took the buffer over, so it is still ours to free.
        av_free(buffer);
        return false;
    }
    return true;
}

bool CEkBaseCustomFFMpegIO::attachToFormatContext(AVFormatContext* context)
{
    if (!context || context->pb || !m_ioContext)
        return false;
    const int32_t got = read(m_ioContext->buffer, m_ioContext->buffer_size);
    if (got <= 0) {
        ekCritical("Failed to read header from file %s", m_path.toUtf8().constData());
        return false;
    }
    // The read above went past AVIO, whose own buffer still counts as empty, so only the device
    // needs rewinding.
    seek(0, SEEK_SET);
    // The prober wants zeroed padding after the bytes it looks at.
    std::unique_ptr<uint8_t[]> probeBytes(new uint8_t[size_t(got) + AVPROBE_PADDING_SIZE]());
    std::memcpy(probeBytes.get(), m_ioContext->buffer, size_t(got));
    AVProbeData probe = {};
    probe.filename = "";
    probe.mime_type = "";
    probe.buf = probeBytes.get();
    probe.buf_size = got;
    const AVInputFormat* format = av_probe_input_format(&probe, 1);
    if (!format) {
        ekCritical("Failed to probe input format for file %s", m_path.toUtf8().constData());
        return false;
    }
    context->iformat = format;
    context->pb = m_ioContext;
    // With this flag avformat_close_input() leaves pb open, and the destructor here remains the
    // one to free it.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}
