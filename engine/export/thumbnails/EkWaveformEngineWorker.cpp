/*
 * Decodes the audio of one request at a time and reduces it to minimum and maximum pairs. A
 * process event takes the first pending request; computeWaveform gets a reader, positions it,
 * converts each buffer to interleaved float with one or two channels where needed and feeds it to
 * the peak reducer, which writes into the request's lists. The request then goes to the engine's
 * finished queue, and another event is posted if more are pending. Between buffers the engine's
 * abort id is compared with the request's own.
 */
#include "engine/export/thumbnails/EkWaveformEngineWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/effects/audio/EkAudioCopier.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/export/thumbnails/EkWaveformEngine.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"

#include <algorithm>

namespace {

using SamplesPtr = EkUnknownPtr<IEkAudioSamples>;

// A failed ReadSamples becomes null, which the callers take as the end of the stream.
SamplesPtr readBuffer(IEkAudioFileReader* reader)
{
    IEkAudioSamples* samples = nullptr;
    if (EkFailed(reader->ReadSamples(&samples, 0)))
        return nullptr;
    return SamplesPtr(samples);
}

// Folds count interleaved frames of Channels channels into running minima
// and maxima kept in registers.
template <int Channels>
void foldFrames(const float* frames, int64_t count, float* minima, float* maxima)
{
    // frames, minima and maxima are all float pointers that may alias, so updating through them
    // inside the loop could cost a store and a reload per sample.
    float low[Channels], high[Channels];
    for (int c = 0; c < Channels; ++c) {
        low[c] = minima[c];
        high[c] = maxima[c];
    }
    for (int64_t i = 0; i < count; ++i, frames += Channels) {
        for (int c = 0; c < Channels; ++c) {
            low[c] = frames[c] < low[c] ? frames[c] : low[c];
            high[c] = frames[c] > high[c] ? frames[c] : high[c];
        }
    }
    for (int c = 0; c < Channels; ++c) {
        minima[c] = low[c];
        maxima[c] = high[c];
    }
}

// The running minimum and maximum of each channel, both starting at 0.
class CEkPeakReducer {
public:
    CEkPeakReducer(SEkWaveformRequest* request, int32_t channels)
        : m_request(request), m_channels(channels)
    {
    }

    // Reduces interleaved float frames; true once the point count of a
    // partial request is reached.
    bool add(const float* frames, int64_t count)
    {
        // A group may span buffers, and m_inPoint carries its fill level over. With 512 samples
        // per point, 500 already folded and 1024 frames coming in, the runs are 12, 512 and 500;
        // two points are appended and 500 frames stay open.
        while (count > 0) {
            const int64_t run = std::min(count, m_request->samplesPerPoint - m_inPoint);
            if (m_channels == 2)
                foldFrames<2>(frames, run, m_min, m_max);
            else
                foldFrames<1>(frames, run, m_min, m_max);
            frames += run * m_channels;
            count -= run;
            m_inPoint += run;
            if (m_inPoint < m_request->samplesPerPoint)
                continue;
            appendPoint();
            if (m_request->pointCount > 0 && ++m_points == m_request->pointCount)
                return true;
        }
        return false;
    }

private:
    void appendPoint()
    {
        std::vector<float>* lists[2] = {&m_request->channel0, &m_request->channel1};
        for (int32_t c = 0; c < m_channels; ++c) {
            lists[c]->push_back(m_min[c]);
            lists[c]->push_back(m_max[c]);
            // Restarting from 0 makes each pair include the zero line: samples between 0.2 and 0.5
            // give (0, 0.5).
            m_min[c] = m_max[c] = 0.0f;
        }
        m_inPoint = 0;
    }

    SEkWaveformRequest* m_request;
    int32_t m_channels;
    float m_min[2] = {};
    float m_max[2] = {};
    int64_t m_inPoint = 0;
    int64_t m_points = 0;
};

// Positions a partial request: seeks near its first sample and reads up to
// the buffer holding it. That buffer is returned with the offset of the
// first sample inside it; null when the stream ends first.
SamplesPtr seekToFirstSample(IEkAudioFileReader* reader, int64_t firstSample, int32_t sampleRate,
                             int32_t* offset)
{
    const SamplesPtr head = readBuffer(reader);
    if (!head)
        return nullptr;
    // A stream may start at a nonzero timestamp, so positions count from its first buffer. Sample
    // 96000 at 48000 Hz is 2000000 microseconds after t0.
    const int64_t t0 = head->GetTimestamp();
    const SEkRational perSample{1, sampleRate};
    const SEkRational perMicrosecond{1, 1000000};
    if (EkFailed(reader->Seek(t0 + EkRescaleRational(firstSample, perSample, perMicrosecond), 0)))
        return nullptr;
    int64_t index = EkNoTime;
    for (SamplesPtr buffer = readBuffer(reader); buffer; buffer = readBuffer(reader)) {
        // Just the first buffer after the seek is placed by its timestamp. Later ones are placed
        // by adding up sample counts, so microsecond rounding cannot open gaps or overlaps between
        // buffers.
        if (index == EkNoTime)
            index = EkRescaleRational(buffer->GetTimestamp() - t0, perMicrosecond, perSample);
        const int64_t count = buffer->GetActualSampleCount();
        // With index 95232 and 1024 samples in the buffer, sample 96000 lies in it at offset 768.
        if (firstSample >= index && firstSample < index + count) {
            *offset = int32_t(firstSample - index);
            return buffer;
        }
        index += count;
    }
    return nullptr;
}

} // namespace

CEkWaveformEngineWorker::CEkWaveformEngineWorker(CEkWaveformEngine* engine) : m_engine(engine)
{
    // If either creation fails, m_resourceManager stays null and computeWaveform turns each
    // request down.
    IEkAudioSamplesAllocator* allocator = nullptr;
    if (EkSucceeded(CreateHostAudioSamplesAllocator(&allocator))) {
        m_allocator.reset(allocator);
        IEkAudioEffectResourceManager* manager = nullptr;
        if (EkSucceeded(CreateAudioEffectResourceManager(allocator, &manager)))
            m_resourceManager.reset(manager);
    }
}

CEkWaveformEngineWorker::~CEkWaveformEngineWorker()
{
    // Released in reverse of their dependence: readers before the factory that made them, the
    // manager before the allocator it was given.
    m_readers.clear();
    m_factory.reset();
    m_resourceManager.reset();
    m_allocator.reset();
}

void CEkWaveformEngineWorker::customEvent(CEkEvent* event)
{
    if (event->type() == kProcessEvent) {
        processNextRequest();
        return;
    }
    if (event->type() != CEkWaveformEngineRequest::kType)
        return;
    EkCarryOutEngineWorkerCommand(event, [this] { m_readers.clear(); });
}

void CEkWaveformEngineWorker::processNextRequest()
{
    auto request = m_engine->m_queues.takeFirstPending(&m_engine->m_runningTaskId);
    if (!request)
        return;
    const bool computed = computeWaveform(request.get());
    // The running id is cleared first, so a cancel arriving between the two stores finds nothing
    // to abort.
    m_engine->m_runningTaskId.store(0);
    m_engine->m_abortTaskId.store(0);
    // A request that failed or was aborted ends here without a callback. deliverFinished takes
    // everything that has finished, so one delivery event can serve several requests.
    if (computed && m_engine->m_queues.appendFinished(std::move(request)))
        CEkPlatformEventHandler::postEvent(m_engine,
                                           new CEkEvent(CEkWaveformEngine::kDeliverEvent));
    request.reset();
    // One request per event lets commands posted meanwhile run between two computations.
    if (m_engine->m_queues.hasPending())
        CEkObject::postEvent(this, new CEkEvent(kProcessEvent));
}

bool CEkWaveformEngineWorker::computeWaveform(SEkWaveformRequest* request)
{
    if (request->samplesPerPoint <= 0 || !m_resourceManager)
        return false;
    IEkAudioEffect* copierEffect = nullptr;
    if (EkFailed(m_resourceManager->GetAudioCopierEffect(&copierEffect)) || !copierEffect)
        return false;
    const EkUnknownPtr<IEkAudioEffect> copier(copierEffect);
    IEkEffectSettings* settingsObject = nullptr;
    if (EkFailed(copier->CreateSettings(&settingsObject)) || !settingsObject)
        return false;
    const EkUnknownPtr<IEkEffectSettings> settings(settingsObject);

    const EkUnknownPtr<IEkAudioFileReader> reader = getReader(request->path);
    SEkAudioStreamInfo info;
    if (!reader || !reader->HasAudio() || EkFailed(reader->GetStreamInfo(&info)) ||
        info.sampleRate == 0 || info.channelCount == 0)
        return false;
    // More than two channels are folded to two by the copier.
    const int32_t channels = info.channelCount > 1 ? 2 : 1;
    settings->SetMenuVal(EkAudioCopierParamSampleFormat, EK_SAMPLE_FMT_FLT);
    settings->SetIntVal(EkAudioCopierParamChannelCount, channels);
    // A pooled reader still stands where its last request left it. seekToFirstSample also needs
    // the stream's first buffer for its time base.
    if (EkFailed(reader->Seek(0, 0)))
        return false;

    int32_t offset = 0;
    SamplesPtr kept;
    if (!request->isWholeFile()) {
        kept = seekToFirstSample(reader.get(), request->samplesPerPoint * request->startPoint,
                                 info.sampleRate, &offset);
        if (!kept)
            return false;
    }
    CEkPeakReducer reducer(request, channels);
    for (;;) {
        if (m_engine->m_abortTaskId.load() == request->taskId)
            return false;
        // The reader is already past the buffer that seekToFirstSample returned, so that one is
        // used before reading on.
        SamplesPtr buffer = kept ? std::move(kept) : readBuffer(reader.get());
        // A last group shorter than samplesPerPoint is dropped: 1000 samples at 512 per point give
        // one point.
        if (!buffer)
            return true;
        if (buffer->GetSampleFormat() != EK_SAMPLE_FMT_FLT ||
            buffer->GetChannelCount() != channels) {
            IEkAudioSamples* input = buffer.get();
            IEkAudioSamples* converted = nullptr;
            copier->Render(&input, 1, settings.get(), nullptr, 0, &converted);
            if (!converted)
                return false;
            buffer.reset(converted);
        }
        const int32_t count = buffer->GetActualSampleCount();
        if (count == 0)
            continue;
        SEkAudioSampleBuffers planes;
        buffer->GetSampleBuffers(&planes);
        // Interleaved samples lie in plane 0, so the offset counts whole frames: 768 stereo frames
        // are 1536 floats.
        const auto* frames = reinterpret_cast<const float*>(planes.planes[0]) + offset * channels;
        if (reducer.add(frames, count - offset))
            return true;
        offset = 0;
    }
}

EkUnknownPtr<IEkAudioFileReader> CEkWaveformEngineWorker::getReader(const CEkString& path)
{
    if (!m_factory) {
        // Remembered so that later requests neither retry the creation nor log the error again.
        if (m_factoryFailed)
            return nullptr;
        IEkAudioFileReaderFactory* factory = nullptr;
        if (EkFailed(CreateFFmpegAudioReaderFactory(nullptr, &factory)) || !factory) {
            ekCritical("CreateFFmpegAudioReaderFactory() failed!");
            m_factoryFailed = true;
            return nullptr;
        }
        m_factory.reset(factory);
    }
    if (IEkAudioFileReader* pooled = m_readers.find(path))
        return EkUnknownPtr<IEkAudioFileReader>(pooled);
    IEkAudioFileReader* reader = nullptr;
    if (EkFailed(m_factory->CreateReader(path, nullptr, -1, &reader)) || !reader) {
        ekCritical("Failed to create audio file reader for %s", path.toUtf8().constData());
        return nullptr;
    }
    m_readers.insert(path, reader);
    return EkUnknownPtr<IEkAudioFileReader>(reader);
}
