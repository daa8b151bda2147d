/*
 * Keeps a small model of the timeline, so that a test can run project code against the builder
 * interface and then compare the public lists with what it expects. Each add method formats its
 * line first and passes it with its arguments to a private helper, which checks them against the
 * stored tracks and either stores the item or refuses it. Order matters: a track must be appended
 * before its clips, and both neighbouring clips must be added before the transition between them.
 * Refusals appear in the call list only, so positions there do not match positions in the callback
 * lists.
 */
#pragma once

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkEngineTimelineBuilder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The engine timeline description as a list of the calls the project made,
// one line each (file names without their folder), keeping the engine's
// refusal rules: a refused call is listed with "refused " in front and
// changes nothing.
class EkRecordingEngineTimeline : public IEkEngineTimelineBuilder {
public:
    // The callback list grows together with the video tracks, so trackCallbacks[i] belongs to
    // video track i.
    uint32_t appendVideoTrack(SEkTrackCallback* callback, bool flag) override
    {
        trackCallbacks.push_back(callback);
        m_videoTracks.emplace_back();
        const uint32_t index = uint32_t(m_videoTracks.size() - 1);
        calls.push_back("video track " + std::to_string(index) + (flag ? "" : " unflagged"));
        return index;
    }
    // Audio tracks count from 0 on their own, whatever video tracks exist, and they add nothing to
    // trackCallbacks.
    uint32_t appendAudioTrack() override
    {
        m_audioTracks.emplace_back();
        const uint32_t index = uint32_t(m_audioTracks.size() - 1);
        calls.push_back("audio track " + std::to_string(index));
        return index;
    }

    // The trim range is written down but not checked, unlike for audio clips. A line reads for
    // example "video 0 [0, 100) trim [10, 110) keep pitch repeat 0 a.mp4".
    bool addVideoClip(uint32_t track, const CEkString& path, int64_t in, int64_t out,
                      int64_t trimIn, int64_t trimOut, bool keepPitch, SEkClipCallback* callback,
                      int32_t repeatMode) override
    {
        return addClip(m_videoTracks, track, in, out, callback,
                       "video " + std::to_string(track) + span(in, out) + " trim" +
                           span(trimIn, trimOut) + pitch(keepPitch) + " repeat " +
                           std::to_string(repeatMode) + " " + name(path));
    }
    bool addImageClip(uint32_t track, const CEkString& path, int64_t in, int64_t out,
                      SEkClipCallback* callback) override
    {
        return addClip(m_videoTracks, track, in, out, callback,
                       "image " + std::to_string(track) + span(in, out) + " " + name(path));
    }
    bool addAudioClip(uint32_t track, const CEkString& path, int64_t in, int64_t out,
                      int64_t trimIn, int64_t trimOut, int32_t stream, bool keepPitch, bool loop,
                      SEkClipCallback* callback) override
    {
        // Goes through addAudio rather than straight to addClip, because audio has its own trim
        // check and logs some of its refusals.
        return addAudio(track, in, out, trimIn, trimOut, callback,
                        "audio " + std::to_string(track) + span(in, out) + " trim" +
                            span(trimIn, trimOut) + " stream " + std::to_string(stream) +
                            pitch(keepPitch) + (loop ? " loop" : "") + " " + name(path));
    }
    // Nested timelines occupy the same ranges of a video track as files and images do, so any of
    // them can block another.
    bool addTimelineClipToVideoTrack(uint32_t track, int32_t id, int64_t in, int64_t out,
                                     int64_t trimIn, int64_t trimOut, bool keepPitch,
                                     SEkClipCallback* callback, int32_t repeatMode) override
    {
        return addClip(m_videoTracks, track, in, out, callback,
                       "timeline video " + std::to_string(track) + span(in, out) + " trim" +
                           span(trimIn, trimOut) + pitch(keepPitch) + " repeat " +
                           std::to_string(repeatMode) + " timeline " + std::to_string(id));
    }
    bool addTimelineClipToAudioTrack(uint32_t track, int32_t id, int64_t in, int64_t out,
                                     int64_t trimIn, int64_t trimOut, int32_t stream,
                                     bool keepPitch, bool loop, SEkClipCallback* callback) override
    {
        return addAudio(track, in, out, trimIn, trimOut, callback,
                        "timeline audio " + std::to_string(track) + span(in, out) + " trim" +
                            span(trimIn, trimOut) + " stream " + std::to_string(stream) +
                            pitch(keepPitch) + (loop ? " loop" : "") + " timeline " +
                            std::to_string(id));
    }

    bool addVideoTransition(uint32_t track, int64_t sourceIn, int64_t in, int64_t out,
                            const CEkByteArray& effect, SEkTransitionCallback* callback,
                            const std::vector<CEkByteArray>& subEffects) override
    {
        // The line is complete before any check runs, so that a refused transition is listed, and
        // logged, with the same text as an accepted one.
        std::string line = "video transition " + std::to_string(track) + " after " +
                           std::to_string(sourceIn) + span(in, out) + " " + effect.constData();
        // Sub effects follow the main effect in the given order, each with " +" in front.
        for (const CEkByteArray& sub : subEffects)
            line += std::string(" +") + sub.constData();
        return addTransition(m_videoTracks, track, sourceIn, in, out, callback, line);
    }
    bool addAudioTransition(uint32_t track, int64_t sourceIn, int64_t in, int64_t out,
                            const CEkByteArray& effect, SEkTransitionCallback* callback) override
    {
        return addTransition(m_audioTracks, track, sourceIn, in, out, callback,
                             "audio transition " + std::to_string(track) + " after " +
                                 std::to_string(sourceIn) + span(in, out) + " " +
                                 effect.constData());
    }

    bool isAudioTrackRangeFree(uint32_t track, int64_t start, int64_t duration) const override
    {
        // The track is tested first because it guards the index into the vector. An unknown track,
        // a negative start or an empty duration answers false, and the query itself is not listed
        // in calls.
        return track < m_audioTracks.size() && start >= 0 && duration > 0 &&
               isFree(m_audioTracks[track], start, start + duration);
    }

    std::vector<std::string> calls;
    // The callback lists hold the pointers as they were passed, null included. This class neither
    // calls nor deletes them.
    std::vector<SEkTrackCallback*> trackCallbacks;
    std::vector<SEkTransitionCallback*> transitionCallbacks;
    std::vector<SEkClipCallback*> clipCallbacks;

private:
    // Clips on one track are not empty and do not overlap, because addClip stores nothing else.
    // Their ends therefore rise in the same order as their starts, which isFree relies on.
    struct Track {
        // Clips by sequence in: their sequence out.
        std::map<int64_t, int64_t> clips;
        // Transitions by the source clip's sequence in.
        std::map<int64_t, SEkTransitionCallback*> transitions;
    };

    // Ranges include their start and exclude their end, so [0, 10) and [10, 20) touch without
    // overlapping.
    static std::string span(int64_t in, int64_t out)
    {
        return " [" + std::to_string(in) + ", " + std::to_string(out) + ")";
    }
    static std::string pitch(bool keepPitch) { return keepPitch ? " keep pitch" : ""; }
    static std::string name(const CEkString& path)
    {
        return std::filesystem::path(path.toUtf8().constData()).filename().string();
    }
    static bool isFree(const Track& track, int64_t in, int64_t out)
    {
        // Finds the first clip that starts at or after the wanted end. Only the clip before it can
        // overlap, and it does so when it ends after the wanted start. With clips [0, 10) and [20,
        // 30), the range [10, 20) is free because 10 <= 10, while [5, 15) is not because 10 > 5.
        auto after = track.clips.lower_bound(out);
        return after == track.clips.begin() || std::prev(after)->second <= in;
    }
    // Answers false in every case, so that a caller can list the refusal and return in one
    // statement.
    bool refuse(const std::string& line)
    {
        calls.push_back("refused " + line);
        return false;
    }
    bool addClip(std::vector<Track>& tracks, uint32_t track, int64_t in, int64_t out,
                 SEkClipCallback* callback, const std::string& line)
    {
        // The tests run from left to right: the track index is checked before it is used, and the
        // range is known to be non-empty before isFree looks at it.
        if (track >= tracks.size() || in < 0 || in >= out || !isFree(tracks[track], in, out))
            return refuse(line);
        // This cannot overwrite a clip: one with the same start would overlap the new range and
        // would have been refused above.
        tracks[track].clips[in] = out;
        clipCallbacks.push_back(callback);
        calls.push_back(line);
        return true;
    }
    bool addAudio(uint32_t track, int64_t in, int64_t out, int64_t trimIn, int64_t trimOut,
                  SEkClipCallback* callback, const std::string& line)
    {
        // Only a bad trim range or an occupied range is logged. An unknown track with a good trim
        // range skips the overlap test here and is refused by addClip without a message.
        if (trimIn < 0 || trimIn >= trimOut ||
            (track < m_audioTracks.size() && !isFree(m_audioTracks[track], in, out))) {
            ekCritical("Could not add timeline clip seqIn=%lld, seqOut=%lld, trimIn=%lld, "
                       "trimOut=%lld",
                       (long long)in, (long long)out, (long long)trimIn, (long long)trimOut);
            return refuse(line);
        }
        return addClip(m_audioTracks, track, in, out, callback, line);
    }
    bool addTransition(std::vector<Track>& tracks, uint32_t track, int64_t sourceIn, int64_t in,
                       int64_t out, SEkTransitionCallback* callback, const std::string& line)
    {
        // An unknown track is refused without a log message, unlike the faults below.
        if (track >= tracks.size())
            return refuse(line);
        Track& t = tracks[track];
        const auto source = t.clips.find(sourceIn);
        // The destination is the clip that starts exactly where the source ends, so a gap of a
        // single unit leaves none. A missing source must not be dereferenced, hence the test for
        // end() first.
        const auto destination =
            source == t.clips.end() ? t.clips.end() : t.clips.find(source->second);
        // The first fault found decides the message. Adjacency has to be tested first, since the
        // later branches read both clips. With clips [0, 100) and [100, 200), a transition [90,
        // 110) passes, as would one starting or ending exactly at 100, while [90, 201) fails
        // because its end lies past 200.
        const char* fault = nullptr;
        if (destination == t.clips.end())
            fault = ", source clip and destination clip are not adjacent!";
        else if (t.transitions.count(sourceIn))
            fault = ", Transition already existed!";
        else if (in < source->first || in > source->second)
            fault = ", effect in cross border!";
        else if (out < destination->first || out > destination->second)
            fault = ", effect out cross border!";
        if (fault) {
            ekCritical("Could not add transition %s%s", line.c_str(), fault);
            return refuse(line);
        }
        // Keyed by the source clip's start, so each cut between two clips holds at most one
        // transition.
        t.transitions[sourceIn] = callback;
        transitionCallbacks.push_back(callback);
        calls.push_back(line);
        return true;
    }

    std::vector<Track> m_videoTracks;
    std::vector<Track> m_audioTracks;
};
