#pragma once

#include "engine/project/EkTimelineSettings.h"
#include "engine/streaming/source/EkUnknownRef.h"

#include <climits>
#include <cstdint>
#include <map>
#include <string>

class CEkStreamingCaptureFxDesc;
struct IEkAudioEffect;
struct IEkAudioEffectResourceManager;
struct IEkAudioSamples;
struct IEkAudioSamplesAllocator;

// The captured sound of an engine-side recording, run through the audio
// effects of the capture description on the thread the device delivers it
// on. The effects are made on first use and kept by internal name; the
// output is stamped on a clock of its own that counts the samples given out.
class CEkVideoSourceRecordingAudio {
public:
    CEkVideoSourceRecordingAudio();
    ~CEkVideoSourceRecordingAudio();
    CEkVideoSourceRecordingAudio(const CEkVideoSourceRecordingAudio&) = delete;
    CEkVideoSourceRecordingAudio& operator=(const CEkVideoSourceRecordingAudio&) = delete;

    // A new recording: the clock starts again at its first samples.
    void restartClock();
    // Drops the effects (the capture ended).
    void clearEffects();

    // The samples after the description's effects; the input itself when it
    // has none. Null when the effects gave nothing.
    CEkUnknownRef<IEkAudioSamples> process(IEkAudioSamples* input,
                                           const CEkStreamingCaptureFxDesc& desc,
                                           const SEkAudioResolution& audio);

private:
    bool ensureResources();
    IEkAudioEffect* effectFor(const std::string& name);
    void stamp(IEkAudioSamples* output, int64_t inputTime, int32_t sampleRate);

    CEkUnknownRef<IEkAudioSamplesAllocator> m_allocator;
    CEkUnknownRef<IEkAudioEffectResourceManager> m_resources;
    std::map<std::string, CEkUnknownRef<IEkAudioEffect>> m_effects;
    int64_t m_firstTimestamp = INT64_MIN;
    int64_t m_samplesWritten = 0;
};
