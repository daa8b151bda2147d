/*
 * Runs one recording at a time through a file writer that lives from start() to stop(). A non-null
 * writer is what marks a recording as active, so each way out of a failed start clears it. The
 * input format chosen in start() decides whether write() passes a GPU frame straight on or
 * converts it first. The writer factory is created on the first start and kept for later
 * recordings.
 */
#include "engine/streaming/capture/EkCaptureRecorder.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/export/EkFFMpegFileWriterFactory.h"
#include "engine/io/files/EkFile.h"
#include "engine/media/frames/EkVideoBitrate.h"
#include "engine/media/frames/EkVideoFrameRef.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kIntraOnlyOption[] = "video-intra-frame-only";
constexpr char kGopSizeOption[] = "video-gop-size";
constexpr uint32_t kRecordWidth = 1280;
constexpr uint32_t kRecordHeight = 720;
constexpr SEkRational kRecordFrameRate{25, 1};

// Builds the writer's options from a fixed set of keys; anything else in the caller's map is not
// passed on. Keys the caller left out stay absent, which leaves the choice to the writer.
EkVariantMap writerConfiguration(float bitrateMultiplier, const EkVariantMap& options,
                                 uint32_t flags)
{
    EkVariantMap configuration;
    configuration[CEkString(EkWriterOptionVideoBitrateMultiplier)] = CEkVariant(bitrateMultiplier);
    const auto intraOnly = options.find(CEkString(kIntraOnlyOption));
    // The flag outranks the map: with the flag set the option is true even if the caller's map
    // says false.
    if (flags & EkCaptureRecordIntraOnly)
        configuration[CEkString(kIntraOnlyOption)] = CEkVariant(true);
    else if (intraOnly != options.end())
        configuration[CEkString(kIntraOnlyOption)] = intraOnly->second;
    for (const char* key : {EkWriterOptionVideoBitrate, kGopSizeOption}) {
        const auto found = options.find(CEkString(key));
        // Numbers are converted to int here, so a value the caller stored as another variant type
        // reaches the writer as an integer.
        if (found != options.end())
            configuration[CEkString(key)] = CEkVariant(found->second.toInt());
    }
    return configuration;
}

// GPU frames when the writer takes them; else YUV420P, YUYV422 or the first
// listed format; EK_PIXFMT_NONE when it lists none.
int32_t chooseInputFormat(IEkAVFileWriter* writer)
{
    // This is the same format write() compares against to skip the conversion, so the two must
    // change together.
    if (writer->AcceptsGpuInput())
        return EK_PIXFMT_TEXTURE_RGBA8;
    std::vector<int32_t> formats;
    writer->GetSupportedPixelFormats(formats);
    if (formats.empty())
        return EK_PIXFMT_NONE;
    // The order of preference decides, not the writer's own order: a list of YUYV422 followed by
    // YUV420P yields YUV420P.
    for (int32_t preferred : {EK_PIXFMT_YUV420P, EK_PIXFMT_YUYV422}) {
        if (std::find(formats.begin(), formats.end(), preferred) != formats.end())
            return preferred;
    }
    return formats.front();
}

} // namespace

CEkCaptureRecorder::~CEkCaptureRecorder()
{
    // A recording still running is finished and flushed before the factory that made its writer is
    // released.
    stop();
    if (m_factory)
        m_factory->Release();
}

EkResult CEkCaptureRecorder::start(const CEkString& path, float bitrateMultiplier,
                                   const EkVariantMap& options, uint32_t flags,
                                   int64_t startTimestamp)
{
    // Refusing here keeps a running recording untouched; replacing the writer would lose its
    // unflushed data.
    if (m_writer)
        return EkErrUnexpected;
    if (!m_factory) {
        const EkResult created = CreateFFmpegFileWriterFactory(&m_factory);
        if (EkFailed(created)) {
            ekCritical("Failed to create ffmpeg file writer factory! errno=0x%x", created);
            return created;
        }
    }
    const EkResult created = m_factory->CreateFileWriter(
        path, writerConfiguration(bitrateMultiplier, options, flags), 0, &m_writer);
    // A call that succeeds but yields no writer counts as a failure too, and is returned as
    // EkErrUnexpected since its own code would read as success.
    if (EkFailed(created) || !m_writer) {
        ekCritical("Failed to create file writer! errno=0x%x", created);
        m_writer = nullptr;
        return EkFailed(created) ? created : EkErrUnexpected;
    }
    m_inputFormat = chooseInputFormat(m_writer);
    // From here on a writer exists, so each failure goes through abandon() to return the recorder
    // to idle.
    if (m_inputFormat == EK_PIXFMT_NONE) {
        ekCritical("Couldn't find a valid input video pixel format!");
        abandon(path);
        return EkErrUnexpected;
    }
    SEkVideoResolution resolution;
    resolution.imageWidth = kRecordWidth;
    resolution.imageHeight = kRecordHeight;
    const EkResult added = m_writer->AddVideoStream(resolution, kRecordFrameRate, m_inputFormat, 0);
    if (EkFailed(added)) {
        ekCritical("Failed to add video stream for %s, errno=%d", path.toUtf8().constData(), added);
        abandon(path);
        return added;
    }
    // The stream has to be added before the start, because the header written then describes it.
    const EkResult started = m_writer->Start();
    if (EkFailed(started)) {
        ekCritical("Failed to start file writer for %s, errno=%d", path.toUtf8().constData(),
                   started);
        abandon(path);
        return started;
    }
    // Set only on success; write() subtracts it from each frame's time.
    m_startTimestamp = startTimestamp;
    return EkOk;
}

void CEkCaptureRecorder::abandon(const CEkString& path)
{
    // Needs a non-null writer. It is released before the removal, since a writer still holding the
    // file could block the deletion or write to it again.
    std::exchange(m_writer, nullptr)->Release();
    m_inputFormat = EK_PIXFMT_NONE;
    CEkFile::remove(path);
}

EkResult CEkCaptureRecorder::write(IEkVideoFrame* frame, IEkVideoEffectResourceManager* manager)
{
    if (!m_writer)
        return EkErrUnexpected;
    if (frame->GetMemoryLocation() != EkMemoryLocationGpu) {
        ekCritical("We currently only support GPU input frame!");
        return EkErrCaptureInput;
    }
    // Owns the converted frame until the write returns; input is only a bare pointer to it or to
    // the caller's frame.
    CEkVideoFrameRef converted;
    IEkVideoFrame* input = frame;
    if (m_inputFormat != EK_PIXFMT_TEXTURE_RGBA8) {
        if (EkFailed(EkConvertVideoFrame(frame, manager, m_inputFormat, converted.receive())))
            return EkErrCaptureInput;
        input = converted.get();
    }
    // The time comes from the caller's frame, not the converted one, so it does not depend on the
    // conversion copying it. A recording started at 2000 stores a frame stamped 2400 at 400.
    if (EkFailed(m_writer->WriteVideoFrame(input, frame->GetTimestamp() - m_startTimestamp)))
        return EkErrCaptureInput;
    return EkOk;
}

bool CEkCaptureRecorder::stop()
{
    if (!m_writer)
        return false;
    // The members go idle before the writer is closed, so a failed flush still leaves the recorder
    // ready for another start().
    IEkAVFileWriter* writer = std::exchange(m_writer, nullptr);
    m_inputFormat = EK_PIXFMT_NONE;
    // The stream is ended before the flush, so that what the encoder still holds can reach the
    // file.
    writer->EndVideoStream();
    const EkResult flushed = writer->FlushWriter();
    writer->Release();
    if (EkFailed(flushed)) {
        ekCritical("Failed to flush writer! errno=0x%x", flushed);
        return false;
    }
    return true;
}
