#pragma once

#include "engine/project/EkTimelineSettings.h"
#include "engine/streaming/engine/EkStreamingComponent.h"
#include "engine/streaming/source/EkAudioReaderPool.h"
#include "engine/streaming/source/EkAudioTrackState.h"
#include "engine/streaming/source/EkTimelineChangeQueue.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CEkStreamingClip;
class CEkStreamingTimeline;
class CEkStreamingTransition;
struct IEkAudioEffect;
struct IEkAudioEffectResourceManager;
struct IEkAudioSamplesAllocator;

using EkAudioSamplesRef = CEkUnknownRef<IEkAudioSamples>;

// The audio source on "Audio Source Thread": for each audio credit it mixes
// one 1024-sample block of the current timeline (clips read and resampled to
// the output rate, their effects, gains and transitions, nested timelines
// mixed recursively) and hands it to the engine, which routes it to the
// audio output in playback and to the file writer in an export.
class CEkStreamingAudioSource : public CEkStreamingComponent,
                                public IEkStreamingAudioSourceComponent {
public:
    static constexpr int32_t kBlockSamples = 1024;
    // Web clips starting within this many microseconds have their first
    // slice fetched ahead.
    static constexpr int64_t kLookAheadWindow = 5000000;

    explicit CEkStreamingAudioSource(CEkStreamingEngine* engine);
    // On the source's thread, or once that thread has ended.
    ~CEkStreamingAudioSource() override;

    // The abort flag: raised while the state manager stops the source.
    void setFlag(bool abort) { setStopFlag(abort); }
    // From the streaming context's thread while the source may be mixing:
    // queued, and applied on the source's thread before its next block.
    void addTimelineState(uint32_t timelineId) override;
    void removeTimelineState(uint32_t timelineId) override;

    // Read only while the source is idle (or from its thread).
    const CEkAudioReaderPool& readerPool() const { return m_readers; }
    CEkAudioReaderPool& readerPool() { return m_readers; }

protected:
    void stopWork(uint32_t stopFlags) override;
    void reclaim(uint32_t flags) override;
    void componentEvent(CEkEvent* event) override;

private:
    // Mixing (events, blocks, tracks, effects and transitions).
    void startPlayback(uint32_t timelineId, int64_t start, int64_t end);
    void stopPlayback();
    void produceBlock();
    void postStatus();
    EkAudioSamplesRef mixTimeline(CEkStreamingTimeline* timeline, int64_t time, double factor);
    EkAudioSamplesRef mixBlocks(const std::vector<EkAudioSamplesRef>& blocks);
    EkAudioSamplesRef produceTrackBlock(SEkAudioTrackState& state, int64_t time, double factor);
    EkAudioSamplesRef nextChunk(SEkAudioTrackState& state, int64_t time, double factor);
    // false on failure; an empty `output` when an effect is still filling.
    bool applyClipEffects(const CEkStreamingClip* clip, int64_t time, EkAudioSamplesRef* chunk);
    EkAudioSamplesRef applyGain(const CEkStreamingClip* clip, int64_t time,
                                const EkAudioSamplesRef& chunk);
    // A mono chunk scaled in its own layout: through the stereo mixer and
    // back, 16-bit samples would come out 3 dB down.
    EkAudioSamplesRef scaleMono(const EkAudioSamplesRef& chunk, float gain);
    EkAudioSamplesRef renderTransition(const EkAudioSamplesRef& from, const EkAudioSamplesRef& to,
                                       const CEkStreamingTransition* transition, int64_t time);
    EkAudioSamplesRef renderGains(const std::vector<EkAudioSamplesRef>& inputs,
                                  const std::vector<float>& gains);
    IEkAudioEffect* effectFor(const std::string& name);
    EkAudioSamplesRef copyTo(const EkAudioSamplesRef& samples, int32_t format, int32_t channels);
    EkAudioSamplesRef convertForOutput(const EkAudioSamplesRef& block);
    // The cached silent block at the output resolution.
    EkAudioSamplesRef silenceBlock();
    EkAudioSamplesRef silentSamples(int32_t format, int32_t rate, int32_t count, int32_t channels);
    EkAudioSamplesRef allocate(int32_t format, int32_t rate, int32_t count, int32_t channels);
    SEkAudioTimelineState* timelineState(uint32_t timelineId);
    void applyTimelineChanges();
    bool aborting() const { return stopFlag(); }

    // Reading (binding clips, positioning readers, resampling, the pool).
    void bindClip(SEkAudioTrackState& state, CEkStreamingClip* clip, int64_t time, double factor);
    bool openReader(SEkAudioTrackState& state, int64_t time);
    bool makeResampler(SEkAudioTrackState& state, double factor);
    // Positions the reader at the clip's file position for the time and
    // keeps the first buffer reaching it; EkErrNotReady leaves the state.
    EkResult startClip(SEkAudioTrackState& state, int64_t time);
    EkAudioSamplesRef readResampledChunk(SEkAudioTrackState& state);
    // One input buffer; `unavailable` when the data is not there yet.
    EkAudioSamplesRef readInputBuffer(SEkAudioTrackState& state, bool* unavailable);
    EkAudioSamplesRef takePending(SEkAudioTrackState& state);
    EkAudioSamplesRef joinInputs(SEkAudioTrackState& state,
                                 const std::vector<EkAudioSamplesRef>& inputs);
    // Asks for the first slice of the web clips of the next section when it
    // starts within the window; once per block time, and once per section.
    void lookAhead(SEkAudioTimelineState& state, const CEkStreamingTimeline* timeline, int64_t time,
                   const std::vector<CEkStreamingClip*>& inForce);
    void resetTrackState(SEkAudioTrackState& state);
    void resizeTrackStates();
    void resetAllTrackStates();
    IEkAudioFileReader* acquireReader(const CEkString& path, int32_t streamIndex,
                                      const SEkAVFileInfo* info);
    void returnReader(IEkAudioFileReader* reader);
    void releaseIdleReaders();

    IEkAudioSamplesAllocator* m_allocator = nullptr;
    IEkAudioEffectResourceManager* m_resources = nullptr;
    bool m_idle = true;
    uint32_t m_timelineId = 0;
    // Counted while the source plays it.
    CEkStreamingTimeline* m_timeline = nullptr;
    SEkAudioResolution m_output;
    int64_t m_endTime = 0;
    int64_t m_nextBlockTime = 0;
    int64_t m_samplesProduced = 0;
    EkSwrContextPtr m_outputConverter;

    std::map<uint32_t, SEkAudioTimelineState> m_timelineStates;
    CEkTimelineChangeQueue m_timelineChanges;

    EkAudioSamplesRef m_silence;
    CEkAudioReaderPool m_readers;
    std::map<std::string, CEkUnknownRef<IEkAudioEffect>> m_effects;
};
