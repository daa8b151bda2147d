/*
 * Produces the audio of a playing timeline block by block, driven by events. A start event sets
 * the position and posts the first block event; each finished block is handed to the engine and
 * posts the next, as long as the engine grants credit. The position is kept as a sample count from
 * which block times are derived. Added and removed timelines are queued and take effect only when
 * the source handles an event or stops.
 */
#include "engine/streaming/source/EkStreamingAudioSource.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

extern "C" {
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// Reclaim flags of event 2000 that the source reads.
constexpr uint32_t kReclaimAllocatorCache = 0x1;
constexpr uint32_t kReclaimIdleReaders = 0x2;
constexpr uint32_t kReclaimEffectCaches = 0x4;
constexpr int64_t kAudioSourceMicroseconds = 1000000;

// The converter's parameters, read back from FFmpeg.
struct SEkConverterSettings {
    int64_t inRate = 0;
    int64_t outRate = 0;
    int64_t inFormat = -1;
    int64_t outFormat = -1;
    AVChannelLayout inLayout = {};
    AVChannelLayout outLayout = {};
};

// Tells whether an existing converter can be used again. One rate is compared with both sides
// because this converter changes only format and channels, not speed.
bool converterMatches(SwrContext* context, int32_t rate, AVSampleFormat inFormat,
                      const AVChannelLayout& inLayout, AVSampleFormat outFormat,
                      const AVChannelLayout& outLayout)
{
    if (!context)
        return false;
    SEkConverterSettings current;
    av_opt_get_int(context, "in_sample_rate", 0, &current.inRate);
    av_opt_get_int(context, "out_sample_rate", 0, &current.outRate);
    av_opt_get_int(context, "in_sample_fmt", 0, &current.inFormat);
    av_opt_get_int(context, "out_sample_fmt", 0, &current.outFormat);
    av_opt_get_chlayout(context, "in_chlayout", 0, &current.inLayout);
    av_opt_get_chlayout(context, "out_chlayout", 0, &current.outLayout);
    // The layout comparison returns 0 for equal layouts, hence the negations.
    const bool same = current.inRate == rate && current.outRate == rate &&
                      current.inFormat == inFormat && current.outFormat == outFormat &&
                      !av_channel_layout_compare(&current.inLayout, &inLayout) &&
                      !av_channel_layout_compare(&current.outLayout, &outLayout);
    // Reading a layout option makes a copy, which has to be freed here.
    av_channel_layout_uninit(&current.inLayout);
    av_channel_layout_uninit(&current.outLayout);
    return same;
}

} // namespace

void SEkSwrContextDeleter::operator()(SwrContext* context) const
{
    swr_free(&context);
}

CEkStreamingAudioSource::CEkStreamingAudioSource(CEkStreamingEngine* engine)
    : CEkStreamingComponent(engine, "audio source"), m_readers(EkStreamingAudioReaderCapacity())
{
    // The resource manager is built on the allocator, so it is attempted only when that exists. If
    // either is missing, componentEvent ignores playback events.
    if (EkSucceeded(CreateHostAudioSamplesAllocator(&m_allocator)))
        CreateAudioEffectResourceManager(m_allocator, &m_resources);
}

CEkStreamingAudioSource::~CEkStreamingAudioSource()
{
    // Readers go back while the pool, a member, still exists. The effects and the silence block
    // are dropped before the resource manager and allocator are released.
    resetAllTrackStates();
    m_timelineStates.clear();
    if (m_timeline)
        m_timeline->release();
    m_effects.clear();
    m_silence.reset();
    if (m_resources)
        m_resources->Release();
    if (m_allocator)
        m_allocator->Release();
}

// Only queues the change; applyTimelineChanges carries it out later, so the map of states does not
// change in the middle of a block.
void CEkStreamingAudioSource::addTimelineState(uint32_t timelineId)
{
    m_timelineChanges.add(timelineId);
}

void CEkStreamingAudioSource::removeTimelineState(uint32_t timelineId)
{
    m_timelineChanges.remove(timelineId);
}

void CEkStreamingAudioSource::applyTimelineChanges()
{
    // The callback lets the tracks of a removed timeline give their readers back.
    m_timelineChanges.applyTo(m_timelineStates,
                              [this](SEkAudioTrackState& state) { resetTrackState(state); });
}

SEkAudioTimelineState* CEkStreamingAudioSource::timelineState(uint32_t timelineId)
{
    const auto found = m_timelineStates.find(timelineId);
    return found == m_timelineStates.end() ? nullptr : &found->second;
}

void CEkStreamingAudioSource::componentEvent(CEkEvent* event)
{
    // Comes before the check below so that queued changes are applied even when the source cannot
    // play.
    applyTimelineChanges();
    if (!m_allocator || !m_resources)
        return;
    switch (event->type()) {
    case EkAudioSourceStartPlaybackEventType:
        if (!aborting()) {
            const auto* start = static_cast<CEkAudioSourceStartPlaybackEvent*>(event);
            startPlayback(start->timelineId, start->start, start->end);
        }
        break;
    case EkAudioSourceNextBlockEventType:
    case EkAudioSourceNextSamplesEventType:
        // Either event tries to make one block. One still queued after playback has stopped finds
        // the source idle and does nothing.
        if (!m_idle && !aborting())
            produceBlock();
        break;
    default:
        break;
    }
}

void CEkStreamingAudioSource::stopWork(uint32_t)
{
    applyTimelineChanges();
    stopPlayback();
}

// The flags are independent bits: 0x5 releases the effect caches and trims the allocator but keeps
// idle readers.
void CEkStreamingAudioSource::reclaim(uint32_t flags)
{
    if (flags & kReclaimEffectCaches) {
        for (auto& effect : m_effects)
            effect.second->ReleaseCachedResources();
    }
    if (flags & kReclaimIdleReaders)
        releaseIdleReaders();
    if ((flags & kReclaimAllocatorCache) && m_allocator)
        m_allocator->Trim();
}

void CEkStreamingAudioSource::postStatus()
{
    CEkPlatformEventHandler::postEvent(m_engine,
                                       new CEkStreamingStatusEvent(EkStatusAudioNotStarted));
}

// Ends any running playback first, then sets up the new one. With an unknown timeline the source
// stays idle and only reports a status.
void CEkStreamingAudioSource::startPlayback(uint32_t timelineId, int64_t start, int64_t end)
{
    stopPlayback();
    CEkStreamingTimeline* timeline = m_engine->findEngineTimeline(timelineId);
    if (!timeline) {
        ekCritical("Invalid timeline id=%u", timelineId);
        postStatus();
        return;
    }
    m_idle = false;
    m_timelineId = timelineId;
    // This reference keeps the timeline alive until stopPlayback or the destructor releases it.
    timeline->addRef();
    m_timeline = timeline;
    // Compiling uses the timeline's own audio resolution; any other state uses the one for output.
    m_output = m_engine->state() == EkStreamingEngineCompiling ? timeline->timelineAudioResolution()
                                                               : timeline->outputAudioResolution();
    m_endTime = end;
    // Blocks start on whole multiples of the block length of the output rate.
    int64_t samples = av_rescale(start, m_output.sampleRate, kAudioSourceMicroseconds);
    // The doubled modulo rounds down for negative positions too: with blocks of 1000 samples, 2500
    // becomes 2000 and -100 becomes -1000.
    samples -= ((samples % kBlockSamples) + kBlockSamples) % kBlockSamples;
    m_samplesProduced = samples;
    m_nextBlockTime = av_rescale(samples, kAudioSourceMicroseconds, m_output.sampleRate);
    // Stopping may have cleared the tracks, so states are made again for every known timeline, not
    // just the one played.
    resizeTrackStates();
    postEvent(this, new CEkEvent(EkAudioSourceNextBlockEventType));
}

// Returns the source to idle and gives back all readers. The idle check makes a repeated call do
// nothing.
void CEkStreamingAudioSource::stopPlayback()
{
    if (m_idle)
        return;
    m_timelineId = 0;
    // The member is null before the reference is released, so it never points to a released
    // timeline.
    if (m_timeline)
        std::exchange(m_timeline, nullptr)->release();
    m_endTime = 0;
    m_nextBlockTime = 0;
    m_samplesProduced = 0;
    resetAllTrackStates();
    m_idle = true;
}

// Makes one block at m_nextBlockTime and hands it to the engine. The position moves on only after
// delivery, so a block that could not be made is tried again at the same time.
void CEkStreamingAudioSource::produceBlock()
{
    // Checked before credit is taken, so the end is reported even when none is left. The source is
    // already idle when the engine hears of it.
    if (m_nextBlockTime >= m_endTime) {
        stopPlayback();
        m_engine->onAudioEndOfStream();
        return;
    }
    // Without credit no further event is posted here, so the chain rests until another event
    // arrives.
    if (!m_engine->takeAudioCredit())
        return;
    EkAudioSamplesRef block = mixTimeline(m_timeline, m_nextBlockTime, 1.0);
    if (!block) {
        // An empty block during an abort is expected and gives no status.
        if (!aborting())
            postStatus();
        m_engine->requestNextAudioSamples();
        return;
    }
    // Only playback needs the exact output format; in other states the block goes out as mixed.
    if (m_engine->state() == EkStreamingEnginePlayback &&
        (block->GetSampleFormat() != m_output.sampleFormat ||
         block->GetChannelCount() != m_output.channelCount)) {
        EkAudioSamplesRef converted = convertForOutput(block);
        // Silence takes the place of a block that cannot be converted, so later blocks keep their
        // times.
        block = converted ? converted : silenceBlock();
        if (!block) {
            m_engine->requestNextAudioSamples();
            return;
        }
    }
    block->SetTimestamp(m_nextBlockTime);
    m_engine->onAudioSamples(block.get(), m_nextBlockTime);
    m_samplesProduced += kBlockSamples;
    // Derived from the total, so rounding does not add up: at 44100 Hz, 100 blocks of 1024 samples
    // end at 2321995 microseconds, whereas adding 23220 each time would give 2322000.
    m_nextBlockTime = av_rescale(m_samplesProduced, kAudioSourceMicroseconds, m_output.sampleRate);
    postEvent(this, new CEkEvent(EkAudioSourceNextBlockEventType));
}

// Changes a block's format and channels at an unchanged rate. The converter is kept between blocks
// and rebuilt only when the formats or layouts differ.
EkAudioSamplesRef CEkStreamingAudioSource::convertForOutput(const EkAudioSamplesRef& block)
{
    const int32_t rate = m_output.sampleRate;
    const AVSampleFormat inFormat = EkToAVSampleFormat(block->GetSampleFormat());
    const AVSampleFormat outFormat = EkToAVSampleFormat(m_output.sampleFormat);
    AVChannelLayout inLayout = EkGetDefaultChannelLayout(block->GetChannelCount());
    AVChannelLayout outLayout = EkGetDefaultChannelLayout(m_output.channelCount);
    if (!converterMatches(m_outputConverter.get(), rate, inFormat, inLayout, outFormat,
                          outLayout)) {
        m_outputConverter.reset();
        SwrContext* context = nullptr;
        swr_alloc_set_opts2(&context, &outLayout, outFormat, rate, &inLayout, inFormat, rate, 0,
                            nullptr);
        // Applies only when the input has a front center channel. The levels must be set before
        // swr_init, which builds the mixing matrix from them.
        if (context && av_channel_layout_index_from_channel(&inLayout, AV_CHAN_FRONT_CENTER) >= 0) {
            av_opt_set_double(context, "center_mix_level", 1.414, 0);
            av_opt_set_double(context, "surround_mix_level", 0.5, 0);
        }
        // A failed allocation is given an error code so that both failures share the path below.
        const int initialised = context ? swr_init(context) : AVERROR(ENOMEM);
        if (initialised < 0) {
            ekCritical("swr_init() failed due to %s", EkAVErrorText(initialised).c_str());
            swr_free(&context);
        }
        // After a failure the context is null here, so no converter is kept and the next block
        // tries to build one again.
        m_outputConverter.reset(context);
    }
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (!m_outputConverter)
        return {};
    EkAudioSamplesRef output =
        allocate(m_output.sampleFormat, rate, kBlockSamples, m_output.channelCount);
    SEkAudioSampleBuffers in = {};
    SEkAudioSampleBuffers out = {};
    if (!output || EkFailed(block->GetSampleBuffers(&in)) ||
        EkFailed(output->GetSampleBuffers(&out)))
        return {};
    const int converted =
        swr_convert(m_outputConverter.get(), out.planes, kBlockSamples,
                    const_cast<const uint8_t**>(in.planes), block->GetActualSampleCount());
    if (converted < 0) {
        ekCritical("swr_convert failed!");
        return {};
    }
    output->SetActualSampleCount(kBlockSamples);
    return output;
}
