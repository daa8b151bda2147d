/*
 * Opens a clip's file, positions it and delivers its decoded samples without gaps. bindClip runs
 * openReader, makeResampler and startClip in that order, as the resampler needs the format that
 * opening finds out. From then on readInputBuffer returns buffers and tracks the place in
 * readPosition, counted in samples at the file's rate. startClip leaves the first useful buffer in
 * pending, which readInputBuffer uses up before it reads more. Once ended is set, it returns
 * silence.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/project/EkClipCallback.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/source/EkStreamingAudioSource.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace {

constexpr int64_t kMicroseconds = 1000000;
// Read flags: the first seek and read of a newly opened reader.
constexpr int32_t kOpeningFlags = 1;
// The format tag keeps the rate in its low 24 bits and the format above.
constexpr int64_t kTagFormatUnit = 16777216;

// A clip loops only over a file of known length; with no length there is
// nothing to take a position modulo, so it plays once from the start.
bool loopsOverFile(const SEkAudioTrackState& state)
{
    return state.clip->loopsAudio() && state.duration > 0;
}

// The file position a clip is played from at a stream time: a looping clip
// wraps positions beyond its file, an unknown length means the start.
int64_t playPosition(const SEkAudioTrackState& state, int64_t time)
{
    if (state.clip->loopsAudio() && state.duration <= 0)
        return 0;
    // With a duration of 10 seconds, a looping clip at position 25 seconds plays from 5. A
    // position before the file's start stays negative here and later becomes leading silence.
    const int64_t position = state.clip->getAudioFilePosition(time);
    return loopsOverFile(state) && position >= state.duration ? position % state.duration
                                                              : position;
}

int64_t seekTarget(const SEkAudioTrackState& state, int64_t position)
{
    // Unlike the play position, the target must lie inside the file. It is held at 0 or above,
    // then wrapped for a looping clip or limited to the duration for others.
    const int64_t target = std::max<int64_t>(position, 0);
    return loopsOverFile(state) ? target % state.duration : std::min(target, state.duration);
}

} // namespace

void CEkStreamingAudioSource::bindClip(SEkAudioTrackState& state, CEkStreamingClip* clip,
                                       int64_t time, double factor)
{
    // A clip that stays bound goes on from where the last block stopped. Binding it again would
    // seek for every block.
    if (state.clip == clip)
        return;
    resetTrackState(state);
    // Set before opening, so a file that fails to open is not tried again for each block; the
    // track has no reader then and yields silence.
    state.clip = clip;

    if (clip->callback) {
        std::vector<int64_t> ids;
        clip->callback->getFxIds(&ids, false);
        for (int64_t id : ids) {
            SEkClipFxInfo info;
            if (clip->callback->getFxInfo(id, &info, false) && info.engineEffect)
                m_engine->addSourceRegistration(info.engineEffect);
        }
    }
    for (const CEkStreamingTransition* transition :
         {clip->incomingTransition, clip->outgoingTransition}) {
        if (transition && transition->engineEffect)
            m_engine->addSourceRegistration(transition->engineEffect);
    }

    if (clip->kind == EkEngineClipTimeline) {
        const CEkStreamingTimeline* nested =
            m_engine->findEngineTimeline(uint32_t(clip->nestedTimelineId));
        state.duration = nested ? nested->duration() : 0;
        return;
    }
    if (!openReader(state, time) || !makeResampler(state, factor))
        return;
    startClip(state, time);
}

bool CEkStreamingAudioSource::openReader(SEkAudioTrackState& state, int64_t time)
{
    const CEkStreamingClip* clip = state.clip;
    const CEkString& path = clip->filePath;
    const CEkByteArray pathText = path.toUtf8();
    SEkAVFileInfo info;
    const bool haveInfo = clip->callback && clip->callback->getAVFileInfo(&info);
    // adopt takes over the reference that comes with the reader. The failure paths below give the
    // reader back through returnReader, or it would stay counted as in use.
    CEkUnknownRef<IEkAudioFileReader> reader = CEkUnknownRef<IEkAudioFileReader>::adopt(
        acquireReader(path, clip->getAudioStreamIndex(), haveInfo ? &info : nullptr));
    if (!reader)
        return false;
    if (!reader->HasAudio()) {
        ekCritical("File %s doesn't contain audio stream!", pathText.constData());
        returnReader(reader.get());
        return false;
    }
    SEkAudioStreamInfo stream;
    if (EkFailed(reader->GetStreamInfo(&stream))) {
        ekCritical("Failed to get audio stream information fro file %s", pathText.constData());
        returnReader(reader.get());
        return false;
    }
    state.duration = stream.duration;
    state.inputRate = stream.sampleRate;
    state.inputChannels = stream.channelCount;

    // A tag other than -1 was left by an earlier opening, so the trial decode is skipped. Rate
    // 48000 with format 8 is stored as 134265728; the remainder gives 48000 and the quotient 8.
    const int64_t tag = reader->GetTag();
    if (tag != -1) {
        state.inputRate = int32_t(tag % kTagFormatUnit);
        state.inputFormat = int32_t((tag / kTagFormatUnit) & 0xFF);
        state.reader = reader;
        return true;
    }
    // A first opening decodes one buffer to learn the real format and rate.
    EkAudioSamplesRef first;
    // This buffer is used for its format and rate alone. Its samples are not lost to playback,
    // because startClip seeks again.
    if (EkFailed(
            reader->Seek(seekTarget(state, clip->getAudioFilePosition(time)), kOpeningFlags)) ||
        EkFailed(reader->ReadSamples(first.receive(), kOpeningFlags)) || !first) {
        returnReader(reader.get());
        return false;
    }
    state.inputFormat = first->GetSampleFormat();
    if (first->GetSampleRate() != state.inputRate) {
        ekWarning("Correct audio sample rate to %d", first->GetSampleRate());
        state.inputRate = first->GetSampleRate();
    }
    reader->SetTag(state.inputRate + int64_t(state.inputFormat) * kTagFormatUnit);
    state.reader = reader;
    return true;
}

bool CEkStreamingAudioSource::makeResampler(SEkAudioTrackState& state, double factor)
{
    const CEkStreamingClip* clip = state.clip;
    const int32_t outputRate = m_output.sampleRate;
    // With equal rates and no speed change the samples can be used as they are, and no resampler
    // is made.
    if (state.inputRate == outputRate && !clip->hasSpeedChange() && factor == 1.0)
        return true;
    int64_t rate = outputRate;
    if (clip->hasSpeedChange() && !clip->keepsAudioPitch() && !clip->isCurveVariableSpeed())
        rate = std::max<int64_t>(1, int64_t(double(rate) / clip->getSpeed()));
    // The speed change lies in the rate asked for: at output rate 48000, speed 2 gives 24000, and
    // a factor of 2 on top gives 12000. Fewer samples played at 48000 sound faster and higher. The
    // lower limit of 1 keeps the rate positive.
    rate = std::max<int64_t>(1, int64_t(double(rate) / factor));

    const AVSampleFormat format = EkToAVSampleFormat(state.inputFormat);
    AVChannelLayout layout = EkGetDefaultChannelLayout(state.inputChannels);
    SwrContext* context = nullptr;
    swr_alloc_set_opts2(&context, &layout, format, int(rate), &layout, format, state.inputRate, 0,
                        nullptr);
    av_channel_layout_uninit(&layout);
    if (!context) {
        state.ended = true;
        return false;
    }
    const int initialised = swr_init(context);
    if (initialised < 0) {
        ekCritical("swr_init failed due to %s", EkAVErrorText(initialised).c_str());
        swr_free(&context);
        state.ended = true;
        return false;
    }
    state.resampler.reset(context);
    return true;
}

EkResult CEkStreamingAudioSource::startClip(SEkAudioTrackState& state, int64_t time)
{
    const int64_t position = playPosition(state, time);
    const EkResult sought = state.reader->Seek(seekTarget(state, position), 0);
    if (EkFailed(sought)) {
        // Data that has not arrived yet is no reason to end the clip, so ended stays unset.
        // Reaching the end of the stream is normal and not logged.
        if (sought == EkErrNotReady)
            return sought;
        if (sought != EkErrEndOfStream)
            ekCritical("Failed to start playback for audio file %s, errno=0x%x",
                       state.clip->filePath.toUtf8().constData(), uint32_t(sought));
        state.ended = true;
        return sought;
    }
    // Keeps the unclamped position. At 48000, half a second before the file's start gives -24000,
    // which readInputBuffer turns into 24000 silent samples.
    state.readPosition = av_rescale(position, state.inputRate, kMicroseconds);
    state.pending.reset();
    while (!aborting()) {
        EkAudioSamplesRef buffer;
        const EkResult read = state.reader->ReadSamples(buffer.receive(), 0);
        if (EkFailed(read) || !buffer) {
            if (read != EkErrNotReady)
                state.ended = true;
            return EkFailed(read) ? read : EkErrEndOfStream;
        }
        const int64_t start = av_rescale(buffer->GetTimestamp(), state.inputRate, kMicroseconds);
        const int64_t end = start + buffer->GetActualSampleCount();
        // A seek may land early, so buffers that end at or before the position are dropped. With
        // position 48000, one covering 47104 to 48128 is kept.
        if (end > state.readPosition) {
            state.pending = buffer;
            state.pendingStart = start;
            state.pendingEnd = end;
            return EkOk;
        }
    }
    return EkErrInterrupted;
}

// Needs a pending buffer that ends after readPosition, which readInputBuffer checks; the count
// below is then at least 1. For a buffer from 47104 to 48128 and position 48000, 896 samples are
// skipped and 128 returned, stamped 1000000 microseconds.
EkAudioSamplesRef CEkStreamingAudioSource::takePending(SEkAudioTrackState& state)
{
    EkAudioSamplesRef pending = std::move(state.pending);
    const int64_t skipped = state.readPosition - state.pendingStart;
    // Moved on only after skipped has been worked out from the old value.
    state.readPosition = state.pendingEnd;
    if (skipped <= 0)
        return pending;
    // Decoding starts at a frame boundary before the position asked for:
    // the samples ahead of it must not be heard.
    const int32_t count = int32_t(state.pendingEnd - state.pendingStart - skipped);
    EkAudioSamplesRef tail = allocate(pending->GetSampleFormat(), pending->GetSampleRate(), count,
                                      pending->GetChannelCount());
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    if (!tail || EkFailed(pending->GetSampleBuffers(&from)) ||
        EkFailed(tail->GetSampleBuffers(&to)))
        return {};
    EkCopyAudioSamples(from.planes, to.planes, int32_t(skipped), 0, count,
                       pending->GetChannelCount(), pending->GetSampleFormat());
    tail->SetActualSampleCount(count);
    tail->SetTimestamp(av_rescale(state.pendingStart + skipped, kMicroseconds, state.inputRate));
    return tail;
}

EkAudioSamplesRef CEkStreamingAudioSource::readInputBuffer(SEkAudioTrackState& state,
                                                           bool* unavailable)
{
    *unavailable = false;
    for (bool restarted = false;; restarted = true) {
        if (state.ended) {
            // Silence is made at the file's rate, in the amount that resamples to about one block:
            // from 44100 to 48000, a block of 480 would need 441. The minimum of 1 keeps the
            // caller moving forward, and the 64-bit product cannot overflow.
            const int32_t count =
                std::max<int32_t>(1, int32_t(int64_t(state.inputRate) * kBlockSamples /
                                             int64_t(m_output.sampleRate)));
            return silentSamples(state.inputFormat, state.inputRate, count, state.inputChannels);
        }
        if (state.pending && state.readPosition < state.pendingEnd) {
            if (state.readPosition >= state.pendingStart)
                return takePending(state);
            // The gap before the first decoded sample, in pieces of at most
            // one block.
            const int32_t count =
                int32_t(std::min<int64_t>(state.pendingStart - state.readPosition, kBlockSamples));
            state.readPosition += count;
            return silentSamples(state.inputFormat, state.inputRate, count, state.inputChannels);
        }
        EkAudioSamplesRef buffer;
        const EkResult read = state.reader->ReadSamples(buffer.receive(), 0);
        if (EkSucceeded(read) && buffer) {
            state.readPosition += buffer->GetActualSampleCount();
            return buffer;
        }
        if (read == EkErrNotReady) {
            *unavailable = true;
            return {};
        }
        // A looping clip starts over at its in point; anything else (and a
        // restart that reads nothing again) plays silence to the clip's end.
        if (!loopsOverFile(state) || restarted) {
            state.ended = true;
            continue;
        }
        // On success the buffer at the in point is pending, and the next round returns it. If
        // startClip has ended the clip, that round returns silence.
        if (startClip(state, state.clip->sequenceIn) == EkErrNotReady) {
            *unavailable = true;
            return {};
        }
    }
}
