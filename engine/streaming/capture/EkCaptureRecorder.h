#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"

#include <cstdint>

struct IEkAVFileWriter;
struct IEkAVFileWriterFactory;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;

// Recording flag: every frame is a key frame.
constexpr uint32_t EkCaptureRecordIntraOnly = 0x2;

// Writes the emulated device's frames to a media file through the FFmpeg
// file writer: one 1280 x 720, 25 fps video stream, no audio. Frames are
// GPU frames, converted to the writer's input format when it does not take
// GPU frames; times are relative to the recording's start.
class CEkCaptureRecorder {
public:
    CEkCaptureRecorder() = default;
    ~CEkCaptureRecorder();
    CEkCaptureRecorder(const CEkCaptureRecorder&) = delete;
    CEkCaptureRecorder& operator=(const CEkCaptureRecorder&) = delete;

    bool isRecording() const { return m_writer != nullptr; }
    // EkOk once the file's header is written; a failure leaves no file.
    EkResult start(const CEkString& path, float bitrateMultiplier, const EkVariantMap& options,
                   uint32_t flags, int64_t startTimestamp);
    // EkErrCaptureInput when the frame cannot be written; the recording goes
    // on.
    EkResult write(IEkVideoFrame* frame, IEkVideoEffectResourceManager* manager);
    // Flushes and closes the file; false when nothing was recorded or the
    // flush failed. The writer is let go either way.
    bool stop();

private:
    // Lets go of the writer and deletes what it wrote.
    void abandon(const CEkString& path);

    IEkAVFileWriterFactory* m_factory = nullptr;
    IEkAVFileWriter* m_writer = nullptr;
    // The writer's input format; EK_PIXFMT_NONE when idle.
    int32_t m_inputFormat = -1;
    int64_t m_startTimestamp = 0;
};
