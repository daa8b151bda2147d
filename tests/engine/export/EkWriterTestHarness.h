#pragma once

// Drives a media file writer the way its callers do, from frames made by
// ffmpeg and a sine tone, and reads the result back with ffprobe. Shared by
// the writer tests and the file-size-limit helper program.

#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/export/EkFFMpegFileWriterFactory.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct SEkWriterJob {
    std::string path;
    EkVariantMap configuration;
    uint32_t flags = 0;
    int width = 320;
    int height = 240;
    // Engine id; -1 writes no video.
    int pixelFormat = EK_PIXFMT_YUV420P;
    int frameCount = 10;
    int fps = 30;
    SEkRational pixelAspectRatio{1, 1};
    int hdrMode = 0;
    int rotation = 0;
    bool audio = true;
    int sampleRate = 48000;
    int channels = 2;
    // Raw frames of the job's size and format, as ffmpeg writes them.
    std::string rawFrames;
};

// Every result of a run; `stage` names the first call that failed.
struct SEkWriterOutcome {
    EkResult result = EkOk;
    std::string stage;
};

// The ffmpeg pixel-format name of an engine id used by the tests.
inline const char* EkTestFfmpegPixelFormat(int format)
{
    switch (format) {
    case EK_PIXFMT_RGBA:
        return "rgba";
    case EK_PIXFMT_YUV420P10:
        return "yuv420p10le";
    case EK_PIXFMT_NV12:
        return "nv12";
    default:
        return "yuv420p";
    }
}

// testsrc2 frames, raw, in the job's size and format; empty when ffmpeg fails.
inline std::string EkMakeRawFrames(const std::string& folder, const SEkWriterJob& job)
{
    const std::string path = folder + "/frames-" + std::to_string(job.width) + "x" +
                             std::to_string(job.height) + "-" +
                             EkTestFfmpegPixelFormat(job.pixelFormat) + ".raw";
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + std::to_string(job.width) + "x" +
        std::to_string(job.height) + ":rate=" + std::to_string(job.fps) + " -frames:v " +
        std::to_string(job.frameCount) + " -pix_fmt " + EkTestFfmpegPixelFormat(job.pixelFormat) +
        " -f rawvideo '" + path + "'";
    return std::system(command.c_str()) == 0 ? path : std::string();
}

// Reads raw frames of one size and format, one host frame at a time.
class EkRawFrameSource {
public:
    EkRawFrameSource(const std::string& path, int format, int width, int height)
        : m_in(path, std::ios::binary), m_format(format), m_width(width), m_height(height),
          m_bytes(EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1)),
          m_buffer(m_bytes)
    {
    }
    // Null at the end of the file.
    IEkVideoFrame* next()
    {
        if (!m_in.read(reinterpret_cast<char*>(m_buffer.data()), std::streamsize(m_bytes)))
            return nullptr;
        SEkImagePlanes packed;
        EkcGetImagePlanesLayout(&packed, m_buffer.data(), m_format, uint32_t(m_width),
                                uint32_t(m_height), 1);
        CEkHostVideoFrame* frame = CEkHostVideoFrame::create(
            m_format, SEkImagePosition{m_width, m_height, 0, 0}, 32, {1, 1}, {1, 1}, 0);
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        EkcCopyImage(&packed, &planes, m_format, uint32_t(m_width), uint32_t(m_height));
        return frame;
    }

private:
    std::ifstream m_in;
    int m_format;
    int m_width;
    int m_height;
    size_t m_bytes;
    std::vector<uint8_t> m_buffer;
};

// One buffer of a 440 Hz sine in the first listed sample format among
// float planar and 16-bit planar, starting at sample `first`.
inline IEkAudioSamples* EkMakeSineBuffer(int format, int rate, int channels, int count,
                                         int64_t first)
{
    CEkHostAudioSamples* samples = CEkHostAudioSamples::create(format, rate, count, channels);
    SEkAudioSampleBuffers buffers = {};
    samples->GetSampleBuffers(&buffers);
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < count; ++i) {
            const double value = 0.5 * std::sin(2 * M_PI * 440.0 * double(first + i) / rate);
            if (format == EK_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(buffers.planes[c])[i] = float(value);
            else
                reinterpret_cast<int16_t*>(buffers.planes[c])[i] = int16_t(value * 32767);
        }
    }
    samples->SetActualSampleCount(count);
    return samples;
}

// Picks the input formats as the export does: the asked pixel format must be
// listed, audio takes float or 16-bit planar.
inline int EkPickSampleFormat(IEkAVFileWriter* writer)
{
    std::vector<int32_t> formats;
    writer->GetSupportedSampleFormats(formats);
    for (int wanted : {int(EK_SAMPLE_FMT_FLTP), int(EK_SAMPLE_FMT_S16P)})
        if (std::find(formats.begin(), formats.end(), wanted) != formats.end())
            return wanted;
    return -1;
}

// Creates the writer, adds the job's streams and starts it. Null with the
// failing stage in *outcome.
inline IEkAVFileWriter* EkStartWriter(IEkAVFileWriterFactory* factory, const SEkWriterJob& job,
                                      SEkWriterOutcome* outcome, int* sampleFormat)
{
    IEkAVFileWriter* writer = nullptr;
    auto fail = [&](const char* stage, EkResult result) -> IEkAVFileWriter* {
        *outcome = {result, stage};
        if (writer)
            writer->Release();
        return nullptr;
    };
    EkResult result = factory->CreateFileWriter(CEkString(job.path.c_str()), job.configuration,
                                                job.flags, &writer);
    if (EkFailed(result))
        return fail("create", result);
    if (job.pixelFormat >= 0) {
        SEkVideoResolution resolution;
        resolution.imageWidth = uint32_t(job.width);
        resolution.imageHeight = uint32_t(job.height);
        resolution.imagePAR = job.pixelAspectRatio;
        resolution.hdrMode = job.hdrMode;
        result = writer->AddVideoStream(resolution, {job.fps, 1}, job.pixelFormat, job.rotation);
        if (EkFailed(result))
            return fail("video", result);
    }
    if (job.audio) {
        *sampleFormat = EkPickSampleFormat(writer);
        result = writer->AddAudioStream({job.sampleRate, *sampleFormat, job.channels});
        if (EkFailed(result))
            return fail("audio", result);
    }
    result = writer->Start();
    if (EkFailed(result))
        return fail("start", result);
    return writer;
}

// Writes the job's frames and as much sine as they last, interleaved by
// time, and ends the streams; `flush` then finishes the file.
inline SEkWriterOutcome EkFeedWriter(IEkAVFileWriter* writer, const SEkWriterJob& job,
                                     int sampleFormat, bool flush = true)
{
    EkRawFrameSource frames(job.rawFrames, job.pixelFormat, job.width, job.height);
    const int frameSize = job.audio ? writer->GetAudioFrameSize(0) : 0;
    const int64_t totalSamples = int64_t(job.frameCount) * job.sampleRate / job.fps;
    int64_t samplesWritten = 0;
    for (int i = 0; i <= job.frameCount; ++i) {
        const int64_t videoTime = int64_t(i) * 1000000 / job.fps;
        while (job.audio && samplesWritten < totalSamples &&
               samplesWritten * 1000000 / job.sampleRate <= videoTime) {
            IEkAudioSamples* buffer = EkMakeSineBuffer(sampleFormat, job.sampleRate, job.channels,
                                                       frameSize, samplesWritten);
            const int64_t time = samplesWritten * 1000000 / job.sampleRate;
            const EkResult result = writer->WriteAudioSamples(&buffer, &time);
            buffer->Release();
            if (EkFailed(result))
                return {result, "write audio"};
            samplesWritten += frameSize;
        }
        if (i == job.frameCount || job.pixelFormat < 0)
            continue;
        IEkVideoFrame* frame = frames.next();
        if (!frame)
            return {EkErrEndOfStream, "frames"};
        const EkResult result = writer->WriteVideoFrame(frame, videoTime);
        frame->Release();
        if (EkFailed(result))
            return {result, "write video"};
    }
    if (job.pixelFormat >= 0)
        writer->EndVideoStream();
    if (job.audio)
        writer->EndAudioStream();
    if (!flush)
        return {};
    const EkResult result = writer->FlushWriter();
    return {result, EkFailed(result) ? "flush" : ""};
}

// A whole run through a new factory.
inline SEkWriterOutcome EkRunWriter(const SEkWriterJob& job)
{
    IEkAVFileWriterFactory* factory = nullptr;
    CreateFFmpegFileWriterFactory(&factory);
    SEkWriterOutcome outcome;
    int sampleFormat = -1;
    if (IEkAVFileWriter* writer = EkStartWriter(factory, job, &outcome, &sampleFormat)) {
        outcome = EkFeedWriter(writer, job, sampleFormat);
        writer->Release();
    }
    factory->Release();
    return outcome;
}
