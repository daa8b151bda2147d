/*
 * Feeds decoded audio to the track mixer's states and manages the readers behind them. Input
 * buffers pass through joinInputs, which gives them one format and one block of memory, and then
 * through the track's resampler to the output rate. A track's reader comes from the shared
 * m_readers pool through acquireReader and goes back when its state is reset, so a state has to be
 * reset rather than simply dropped.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/web/EkWebAudioReader.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/source/EkStreamingAudioSource.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

// Returns the next samples of a track at the output rate, still in the track's input format and
// channel count. Without a resampler the decoded buffer passes through as it is. An empty result
// can mean an abort, no input or a failure; the result alone does not tell which.
EkAudioSamplesRef CEkStreamingAudioSource::readResampledChunk(SEkAudioTrackState& state)
{
    bool unavailable = false;
    if (!state.resampler)
        return readInputBuffer(state, &unavailable);
    const int64_t outputRate = int64_t(m_output.sampleRate);
    for (;;) {
        // Counted in input samples, because the base passed is the input rate; it can therefore be
        // added to the collected input below.
        const int64_t delay = swr_get_delay(state.resampler.get(), state.inputRate);
        std::vector<EkAudioSamplesRef> inputs;
        int64_t collected = 0;
        int64_t count = 0;
        // Empty buffers can leave the estimate at 0, so reading goes on until at least one output
        // sample is possible.
        while (count <= 0) {
            if (aborting())
                return {};
            EkAudioSamplesRef input = readInputBuffer(state, &unavailable);
            if (!input)
                return {};
            collected += input->GetActualSampleCount();
            inputs.push_back(input);
            // Rounded up so that the output buffer has room for all the resampler may give: 10
            // delayed and 1024 new samples from 44100 to 48000 Hz make 1125.44, hence 1126.
            count = av_rescale_rnd(delay + collected, outputRate, state.inputRate, AV_ROUND_UP);
        }
        EkAudioSamplesRef input = joinInputs(state, inputs);
        EkAudioSamplesRef output =
            allocate(state.inputFormat, int32_t(outputRate), int32_t(count), state.inputChannels);
        SEkAudioSampleBuffers in = {};
        SEkAudioSampleBuffers out = {};
        if (!input || !output || EkFailed(input->GetSampleBuffers(&in)) ||
            EkFailed(output->GetSampleBuffers(&out)))
            return {};
        const int converted =
            swr_convert(state.resampler.get(), out.planes, int(count),
                        const_cast<const uint8_t**>(in.planes), input->GetActualSampleCount());
        if (converted < 0) {
            ekCritical("swr_convert failed!");
            return {};
        }
        // With 0 samples converted the resampler has kept the input for itself, so the outer loop
        // reads more instead of returning an empty block.
        if (converted > 0) {
            output->SetActualSampleCount(converted);
            return output;
        }
    }
}

// Turns the collected buffers into one, since swr_convert is given a single set of planes. Buffers
// that differ from the track's format or channel count are converted first, as the resampler was
// set up for those.
EkAudioSamplesRef CEkStreamingAudioSource::joinInputs(SEkAudioTrackState& state,
                                                      const std::vector<EkAudioSamplesRef>& inputs)
{
    std::vector<EkAudioSamplesRef> matched;
    int32_t total = 0;
    for (const EkAudioSamplesRef& input : inputs) {
        EkAudioSamplesRef same = input;
        if (input->GetSampleFormat() != state.inputFormat ||
            input->GetChannelCount() != state.inputChannels) {
            same = copyTo(input, state.inputFormat, state.inputChannels);
            if (!same) {
                ekCritical("Audio copier render failed!");
                return {};
            }
        }
        total += same->GetActualSampleCount();
        matched.push_back(same);
    }
    // A single buffer is handed on without another copy; it may be the reader's own buffer.
    if (matched.size() == 1)
        return matched.front();
    EkAudioSamplesRef joined =
        allocate(state.inputFormat, state.inputRate, total, state.inputChannels);
    SEkAudioSampleBuffers to = {};
    if (!joined || EkFailed(joined->GetSampleBuffers(&to)))
        return {};
    // Counts samples, not bytes, and moves on by each buffer's actual length so that the pieces
    // follow without gaps.
    int32_t offset = 0;
    for (const EkAudioSamplesRef& input : matched) {
        SEkAudioSampleBuffers from = {};
        if (EkFailed(input->GetSampleBuffers(&from)))
            return {};
        EkCopyAudioSamples(from.planes, to.planes, 0, offset, input->GetActualSampleCount(),
                           state.inputChannels, state.inputFormat);
        offset += input->GetActualSampleCount();
    }
    joined->SetActualSampleCount(total);
    return joined;
}

// Gives the reader back and returns the state to its defaults, which also drops the resampler and
// the pending and carried samples. A state without a clip counts as empty and is left alone, so a
// state holding a reader must have its clip set.
void CEkStreamingAudioSource::resetTrackState(SEkAudioTrackState& state)
{
    if (!state.clip)
        return;
    if (state.reader)
        returnReader(state.reader.get());
    state = SEkAudioTrackState();
}

// Fits every known timeline's states to its present audio tracks. A timeline the engine no longer
// finds counts as having none, so all its states are reset.
void CEkStreamingAudioSource::resizeTrackStates()
{
    for (auto& entry : m_timelineStates) {
        const CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(entry.first);
        std::vector<SEkAudioTrackState>& tracks = entry.second.tracks;
        const size_t count = timeline ? timeline->audioTracks().size() : 0;
        // Surplus states are reset before the resize destroys them; otherwise their readers would
        // not go back to the pool.
        for (size_t i = count; i < tracks.size(); ++i)
            resetTrackState(tracks[i]);
        tracks.resize(count);
        entry.second.lastLookAheadTime = -1;
    }
}

void CEkStreamingAudioSource::resetAllTrackStates()
{
    for (auto& entry : m_timelineStates) {
        for (SEkAudioTrackState& state : entry.second.tracks)
            resetTrackState(state);
        // Only the tracks go; the timeline's entry stays in the map for the next
        // resizeTrackStates.
        entry.second.tracks.clear();
    }
}

IEkAudioFileReader* CEkStreamingAudioSource::acquireReader(const CEkString& path,
                                                           int32_t streamIndex,
                                                           const SEkAVFileInfo* info)
{
    // The factories are made on first use. If the FFmpeg one fails, none is set, and the next call
    // tries again.
    if (!m_readers.factory()) {
        CEkWebReaderManager* web = m_engine->webReaderManager();
        CEkUnknownRef<IEkAudioFileReaderFactory> factory;
        if (EkFailed(CreateFFmpegAudioReaderFactory(web, factory.receive()))) {
            ekCritical("CreateFFmpegAudioReaderFactory() failed!");
            return nullptr;
        }
        m_readers.setFactory(factory.get());
        CEkUnknownRef<IEkAudioFileReaderFactory> webFactory;
        EkCreateWebAudioReaderFactory(web, webFactory.receive());
        m_readers.setWebFactory(webFactory.get());
    }
    bool unopenable = false;
    IEkAudioFileReader* reader = m_readers.acquire(path, streamIndex, info, &unopenable);
    // A sound file that cannot be opened ends an export rather than leave
    // silence where it belongs.
    if (unopenable)
        m_engine->notifyStreamingError(kEkStreamingErrorOpen, path);
    return reader;
}

void CEkStreamingAudioSource::returnReader(IEkAudioFileReader* reader)
{
    m_readers.giveBack(reader);
}

void CEkStreamingAudioSource::releaseIdleReaders()
{
    m_readers.releaseIdle();
}
