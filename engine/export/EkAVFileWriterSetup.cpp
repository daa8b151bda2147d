/*
 * Prepares a file writer for its callers: one function makes the FFmpeg writer factory and
 * attaches the callback, the other settles an audio layout with a writer and declares the stream.
 * The settled format and channel count are written back into the caller's SEkAudioResolution, so
 * that struct, not the values first asked for, describes the audio the stream expects.
 */
#include "engine/export/EkAVFileWriterSetup.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/export/EkFFMpegFileWriterFactory.h"

#include <algorithm>

namespace {

// The value when listed, else the first listed; false for an empty list.
bool pickListed(const std::vector<int32_t>& values, int* value)
{
    if (values.empty())
        return false;
    // The fallback is the first entry, not the nearest: 6 channels against a list of 1 and 2
    // becomes 1.
    if (std::find(values.begin(), values.end(), *value) == values.end())
        *value = values.front();
    return true;
}

} // namespace

IEkAVFileWriterFactory* EkCreateFFmpegFileWriterFactoryFor(IEkAVFileWriterCallback* callback)
{
    IEkAVFileWriterFactory* factory = nullptr;
    const EkResult result = CreateFFmpegFileWriterFactory(&factory);
    if (EkFailed(result) || !factory) {
        ekCritical("Failed to create ffmpeg file writer factory! errno=0x%d", result);
        return nullptr;
    }
    factory->SetCallback(callback);
    return factory;
}

bool EkAddWriterAudioStream(IEkAVFileWriter* writer, const CEkString& path,
                            SEkAudioResolution* audio)
{
    std::vector<int32_t> formats;
    writer->GetSupportedSampleFormats(formats);
    if (!pickListed(formats, &audio->sampleFormat)) {
        ekCritical("Couldn't find a valid input audio sample format!");
        return false;
    }
    std::vector<int32_t> counts;
    writer->GetSupportedChannelCounts(counts);
    if (!pickListed(counts, &audio->channelCount)) {
        ekCritical("Couldn't find a valid input audio channel count!");
        return false;
    }
    // The sample rate goes through as given; only format and channel count are negotiated.
    const EkResult result = writer->AddAudioStream(*audio);
    if (EkFailed(result)) {
        ekCritical("Failed to add audio stream for %s, errno=0x%d", path.toUtf8().constData(),
                   result);
        return false;
    }
    return true;
}
