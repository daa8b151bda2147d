#pragma once

#include "engine/project/EkProjObject.h"
#include "engine/project/EkTimelineSettings.h"

#include <atomic>
#include <shared_mutex>
#include <vector>

class CEkProjAudioTrack;
class CEkProjVideoTrack;

// The root of one editable project: its output formats, its video tracks
// (track 0 is the main track) and audio tracks, and its duration. Created by
// the streaming context after EkCheckTimelineParameters accepted the settings.
class CEkProjTimeline : public CEkProjObject {
public:
    // Creation flag bits.
    enum Flags { DurationCountsAudio = 0x1, CrossFadesOnlyAtVideoTransitions = 0x2 };

    CEkProjTimeline(IEkProjectContext* context, const SEkVideoResolution& video,
                    const SEkRational& frameRate, const SEkAudioResolution& audio, int32_t flags);

    void detach(IEkProjectContext* context) override;

    // Track operations answer the index, or -1 / false / null when detached.
    int appendVideoTrack(CEkProjVideoTrack** track = nullptr);
    int insertVideoTrack(int index, CEkProjVideoTrack** track = nullptr);
    bool removeVideoTrack(int index);
    int appendAudioTrack(CEkProjAudioTrack** track = nullptr);
    int insertAudioTrack(int index, CEkProjAudioTrack** track = nullptr);
    bool removeAudioTrack(int index);

    CEkProjVideoTrack* getVideoTrackByIndex(int index) const;
    CEkProjAudioTrack* getAudioTrackByIndex(int index) const;
    int getVideoTrackCount() const { return int(m_videoTracks.size()); }
    int getAudioTrackCount() const { return int(m_audioTracks.size()); }
    int64_t getDuration() const { return m_duration; }
    int64_t getMainContentDuration() const { return m_mainContentDuration; }
    const SEkVideoResolution& getVideoResolution() const { return m_videoResolution; }
    const SEkRational& getFrameRate() const { return m_frameRate; }
    const SEkAudioResolution& getAudioResolution() const { return m_audioResolution; }
    uint32_t getAspectRatioFlag() const { return m_aspectRatioFlag; }
    int32_t getFlags() const { return m_flags; }

    // Whether tracks and the timeline hand the engine their filters ordered by
    // z across the kinds of filter.
    bool isGlobalFilterZOrder() const { return m_globalFilterZOrder; }
    void setGlobalFilterZOrder(bool global) { m_globalFilterZOrder = global; }

    // Checks the size through the context; the same size is a no-op.
    bool changeVideoSize(uint32_t width, uint32_t height, bool refreshThemeCaptions);

    // Called by a track whenever its duration changed.
    void onTrackDurationChanged(int32_t trackType, int trackIndex, int64_t duration);
    // Full recompute; answers the duration.
    int64_t updateDuration();

    // The end fade: the audio gain factor at a timeline time, easing out
    // (in-out quadratic) over the last fade-out duration of the timeline.
    float getMusicVolumeAtTime(int64_t time) const;
    int64_t getMusicFadeOutDuration() const;
    void setMusicFadeOutDuration(int64_t duration);

protected:
    ~CEkProjTimeline() override;

private:
    template <typename Track>
    int insertTrack(std::vector<Track*>& tracks, int index, Track** out);
    template <typename Track>
    bool removeTrack(std::vector<Track*>& tracks, int index);

    SEkVideoResolution m_videoResolution;
    uint32_t m_aspectRatioFlag;
    SEkRational m_frameRate;
    SEkAudioResolution m_audioResolution;
    int64_t m_duration = 0;
    int64_t m_mainContentDuration = 0;
    std::vector<CEkProjVideoTrack*> m_videoTracks;
    std::vector<CEkProjAudioTrack*> m_audioTracks;
    int32_t m_flags;
    std::atomic<bool> m_globalFilterZOrder{false};

    mutable std::shared_mutex m_musicLock;
    int64_t m_musicFadeOutDuration = 0;
};
