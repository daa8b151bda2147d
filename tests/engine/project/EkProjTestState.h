#pragma once

#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoTrack.h"
#include "tests/engine/project/EkProjTestContext.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// Everything a track edit may change, for deep before/after comparisons.
struct EkClipState {
    const CEkProjClip* clip;
    int index;
    int64_t in, out, trimIn, trimOut;
    double speed;
    std::string path;
    double startSpeed, endSpeed;
    bool keepPitch, variableSpeed;
    std::string curve;

    auto tie() const
    {
        return std::tie(clip, index, in, out, trimIn, trimOut, speed, path, startSpeed, endSpeed,
                        keepPitch, variableSpeed, curve);
    }
    bool operator==(const EkClipState& other) const { return tie() == other.tie(); }
};

struct EkTrackState {
    std::vector<EkClipState> clips;
    std::vector<std::pair<int, const CEkProjTransition*>> transitions;
    int64_t duration;

    bool operator==(const EkTrackState& other) const
    {
        return clips == other.clips && transitions == other.transitions &&
               duration == other.duration;
    }
};

struct EkTimelineState {
    std::vector<EkTrackState> tracks;
    int64_t duration, mainContentDuration;

    bool operator==(const EkTimelineState& other) const
    {
        return tracks == other.tracks && duration == other.duration &&
               mainContentDuration == other.mainContentDuration;
    }
};

inline std::ostream& operator<<(std::ostream& out, const EkTrackState& track)
{
    out << "duration " << track.duration << ":";
    for (const EkClipState& c : track.clips)
        out << " [" << c.index << ": " << c.in << ".." << c.out << " trim " << c.trimIn << ".."
            << c.trimOut << " x" << c.speed << (c.variableSpeed ? " curve " + c.curve : "") << "]";
    for (const auto& t : track.transitions)
        out << " T" << t.first;
    return out;
}

inline std::ostream& operator<<(std::ostream& out, const EkTimelineState& timeline)
{
    out << "timeline " << timeline.duration << "/" << timeline.mainContentDuration;
    for (const EkTrackState& track : timeline.tracks)
        out << "\n  " << track;
    return out;
}

inline EkTrackState EkStateOf(const CEkProjTrack* track)
{
    EkTrackState state{{}, {}, track->getDuration()};
    for (int i = 0; i < track->getClipCount(); ++i) {
        const CEkProjClip* c = track->getClipByIndex(i);
        state.clips.push_back({c, c->getIndex(), c->getInPoint(), c->getOutPoint(), c->getTrimIn(),
                               c->getTrimOut(), c->getSpeed(),
                               c->getFilePath().toUtf8().constData(), c->getStartSpeed(),
                               c->getEndSpeed(), c->getKeepPitch(), c->isVariableSpeed(),
                               c->getClipVariableSpeedCurvesString().toUtf8().constData()});
        if (const CEkProjTransition* t = track->getTransitionBySourceClipIndex(i))
            state.transitions.emplace_back(i, t);
    }
    return state;
}

inline EkTimelineState EkStateOf(const CEkProjTimeline* timeline)
{
    EkTimelineState state{{}, timeline->getDuration(), timeline->getMainContentDuration()};
    for (int i = 0; i < timeline->getVideoTrackCount(); ++i)
        state.tracks.push_back(EkStateOf(timeline->getVideoTrackByIndex(i)));
    for (int i = 0; i < timeline->getAudioTrackCount(); ++i)
        state.tracks.push_back(EkStateOf(timeline->getAudioTrackByIndex(i)));
    return state;
}

// What the log sink receives for one critical message, or nothing for "".
inline std::vector<std::string> EkLogLines(const std::string& message)
{
    return message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message + "\n"};
}

// A timeline of the application's default settings on a recording context,
// with one video track and one audio track.
class EkProjTimelineFixture : public testing::Test {
protected:
    void SetUp() override
    {
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        SEkAudioResolution audio{48000, 1, 2};
        timeline = new CEkProjTimeline(&context, video, SEkRational{25, 1}, audio, 0);
        timeline->appendVideoTrack();
        timeline->appendAudioTrack();
        videoTrack = timeline->getVideoTrackByIndex(0);
        audioTrack = timeline->getAudioTrackByIndex(0);
        context.calls.clear();
        context.engineTimelineDrops = 0;
    }
    void TearDown() override
    {
        timeline->detach(&context);
        timeline->release();
    }

    // Appends clips of the given timeline lengths from the 10 s video.
    void appendClips(CEkProjTrack* track, std::initializer_list<int64_t> lengths)
    {
        for (int64_t length : lengths)
            ASSERT_GE(track->appendClipWithTrim(CEkString(media().c_str()), 0, length), 0);
    }
    // The in and out points of every clip.
    static std::vector<std::pair<int64_t, int64_t>> spans(const CEkProjTrack* track)
    {
        std::vector<std::pair<int64_t, int64_t>> all;
        for (int i = 0; i < track->getClipCount(); ++i)
            all.emplace_back(track->getClipByIndex(i)->getInPoint(),
                             track->getClipByIndex(i)->getOutPoint());
        return all;
    }
    static std::string media();

    EkProjTestContext context;
    CEkProjTimeline* timeline = nullptr;
    CEkProjVideoTrack* videoTrack = nullptr;
    CEkProjAudioTrack* audioTrack = nullptr;
};
