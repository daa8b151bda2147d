#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/streaming/timeline/EkStreamingSection.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

class CEkAbstractAudioOutputDeviceInfo;
class CEkEngineTimeline;
class SEkTimelineCallback;
struct IEkEffectContext;
struct SEkTimelineEffectInventory;

// The engine's compiled, reference-counted copy of a timeline, read without
// locks by the streaming components: everything but the current stream time
// (guarded by its own lock) is fixed once create returns. Each description
// track becomes an A and a B track so that both clips of a transition lie on
// different tracks; files of effects and filters get auxiliary video tracks
// after them; the time line is cut into sections of the clips in force.
class CEkStreamingTimeline : public CEkRefCountedObjBase {
public:
    using SectionMap = std::map<int64_t, CEkStreamingSection>;
    using TrackArray = std::vector<std::unique_ptr<CEkStreamingTrack>>;

    // A new timeline with one reference; null without a description. The
    // device, when given, decides the output audio settings.
    static CEkStreamingTimeline* create(const CEkEngineTimeline* description,
                                        const CEkAbstractAudioOutputDeviceInfo* device = nullptr);

    int64_t getCurrentStreamTime() const;
    // A time beyond the duration is logged and stored as the duration.
    void setCurrentStreamTime(int64_t time);

    // Keeps a reference to the object behind the timeline callback.
    void attachCallbackObject(CEkRefCountedObjBase* object);
    CEkRefCountedObjBase* callbackObject() const { return m_callbackObject; }

    // Null for an index out of range.
    CEkStreamingTrack* getVideoTrack(int index) const;
    // The clip of a video track in force at the time; null when none.
    CEkStreamingClip* findClipAtTime(int trackIndex, int64_t time) const;
    // The clips of the section holding the time (cleared first; empty when
    // none), with the section's pair-mode flag when asked.
    void getVideoSectionClips(int64_t time, std::vector<CEkStreamingClip*>* clips,
                              uint8_t* pairMode = nullptr) const;
    // The video section holding the time; null when none.
    const CEkStreamingSection* videoSectionAt(int64_t time) const;
    void getAudioSectionClips(int64_t time, std::vector<CEkStreamingClip*>* clips) const;
    // The start of the section that playback reaches next after the time, or
    // -1; its clips when it follows without a gap.
    int64_t getNextVideoSection(int64_t time, std::vector<CEkStreamingClip*>* clips) const;
    int64_t getNextAudioSection(int64_t time, std::vector<CEkStreamingClip*>* clips) const;
    // The first clip with the exact path, over the video tracks (auxiliary
    // ones included) or the audio tracks; null for an empty path.
    CEkStreamingClip* findClipByPath(const CEkString& path, bool video) const;

    // Lists every video-side effect (track filters, clip effects,
    // transitions with their sub-effects, timeline filters) with settings
    // its owner filled, for preloading.
    void collectEffects(SEkTimelineEffectInventory* inventory) const;
    // Hands every effect to the visitor, so that its resources are freed on
    // the thread that made them; transitions' main effects and the effects
    // of audio tracks free their caches here.
    void visitEffectsForRelease(const std::function<void(IEkEffectContext*)>& visitor) const;

    uint32_t aspectRatioFlag() const { return m_aspectRatioFlag; }
    SEkTimelineCallback* timelineCallback() const { return m_timelineCallback; }
    int64_t videoDuration() const { return m_videoDuration; }
    int64_t audioDuration() const { return m_audioDuration; }
    int64_t duration() const { return m_duration; }
    const SEkVideoResolution& videoResolution() const { return m_videoResolution; }
    const SEkRational& frameRate() const { return m_frameRate; }
    // What the audio output should open.
    const SEkAudioResolution& outputAudioResolution() const { return m_outputAudioResolution; }
    // The timeline's own rate and channels, signed 16-bit.
    const SEkAudioResolution& timelineAudioResolution() const { return m_timelineAudioResolution; }
    const TrackArray& videoTracks() const { return m_videoTracks; }
    const TrackArray& audioTracks() const { return m_audioTracks; }
    const SectionMap& videoSections() const { return m_videoSections; }
    const SectionMap& audioSections() const { return m_audioSections; }
    // -1 until the engine registers the timeline.
    int32_t engineTimelineId() const { return m_engineTimelineId; }
    void setEngineTimelineId(int32_t id) { m_engineTimelineId = id; }

private:
    CEkStreamingTimeline();
    ~CEkStreamingTimeline() override;

    void build(const CEkEngineTimeline& description,
               const CEkAbstractAudioOutputDeviceInfo* device);
    void chooseAudioOutputSettings(const CEkAbstractAudioOutputDeviceInfo* device);

    uint32_t m_aspectRatioFlag = 1;
    SEkTimelineCallback* m_timelineCallback = nullptr;
    int64_t m_videoDuration = 0;
    int64_t m_audioDuration = 0;
    int64_t m_duration = 0;
    SEkVideoResolution m_videoResolution;
    SEkRational m_frameRate{25, 1};
    SEkAudioResolution m_outputAudioResolution;
    SEkAudioResolution m_timelineAudioResolution;
    TrackArray m_videoTracks;
    TrackArray m_audioTracks;
    SectionMap m_videoSections;
    SectionMap m_audioSections;
    // A POSIX read-write lock underneath, which thread checkers can follow.
    mutable std::shared_mutex m_streamTimeLock;
    int64_t m_currentStreamTime = 0;
    int32_t m_engineTimelineId = -1;
    CEkRefCountedObjBase* m_callbackObject = nullptr;
};
