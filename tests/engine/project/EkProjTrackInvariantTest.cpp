// Seeded random edits over every track operation, each followed by a check of
// everything the track promises about its clips, transitions and durations.
#include "engine/project/EkProjTrack.h"

#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace {

// Per clip, how far its span may stray from its trimmed length over its speed:
// each edit rounds once, and a ripple trim adds its rounding to what was there.
class EkSpeedAgreement {
public:
    // Compares the track with what the previous call saw, so it has to run after each single edit:
    // the allowance for a clip depends on what changed since then. A failure goes into result,
    // which the caller passes in as a success.
    void check(const CEkProjTrack* track, testing::AssertionResult* result)
    {
        std::map<const CEkProjClip*, Entry> next;
        // A clip not seen before may be a part of a split one and carry over its rounding, so the
        // largest mismatch known from the last call is its starting allowance.
        double worst = 0.0;
        for (const auto& entry : m_entries)
            worst = std::max(worst, entry.second.mismatch);
        for (int i = 0; i < track->getClipCount() && *result; ++i) {
            const CEkProjClip* clip = track->getClipByIndex(i);
            const double speed = clip->getSpeed();
            const Entry now{clip->getInPoint(),
                            clip->getOutPoint(),
                            clip->getTrimIn(),
                            clip->getTrimOut(),
                            speed,
                            std::fabs(double(clip->getOutPoint() - clip->getInPoint()) -
                                      double(clip->getTrimOut() - clip->getTrimIn()) / speed)};
            // At speed 1, span and trimmed length are equal to the unit. A new speed times the
            // span afresh from the trims, which rounds once. Other changes may add to the mismatch
            // already there: at speed 0.5 by 1 + 1/0.5 = 3, at speed 2 by 1.5. A clip whose speed
            // and times are unchanged gets no new allowance.
            double allowed = 0.0;
            const auto before = m_entries.find(clip);
            if (speed == 1.0)
                allowed = 0.0;
            else if (before == m_entries.end())
                allowed = worst + 1.0 + 1.0 / speed;
            else if (before->second.speed != speed)
                allowed = 1.0;
            else if (before->second.sameTimes(now))
                allowed = before->second.mismatch;
            else
                allowed = before->second.mismatch + 1.0 + 1.0 / speed;
            // The small margin absorbs the floating-point error of the division, not any rounding
            // of times.
            if (now.mismatch > allowed + 1e-6)
                *result = testing::AssertionFailure()
                          << "clip " << i << " span and trim disagree by " << now.mismatch
                          << " at speed " << speed << " (allowed " << allowed << ")";
            next[clip] = now;
        }
        // Swapping in the new map also forgets clips that have left the track.
        m_entries.swap(next);
    }

private:
    struct Entry {
        int64_t in, out, trimIn, trimOut;
        double speed, mismatch;
        // Speed is left out because check() has already compared it when it gets here.
        bool sameTimes(const Entry& other) const
        {
            return in == other.in && out == other.out && trimIn == other.trimIn &&
                   trimOut == other.trimOut;
        }
    };
    std::map<const CEkProjClip*, Entry> m_entries;
};

// Walks the clips in order and answers the first broken rule. It reads the track through its
// lookups alone, so an index, a position lookup or a count that has drifted from the clip order
// shows up as a contradiction.
testing::AssertionResult trackIsConsistent(const CEkProjTrack* track)
{
    const int count = track->getClipCount();
    int transitions = 0;
    for (int i = 0; i < count; ++i) {
        const CEkProjClip* clip = track->getClipByIndex(i);
        if (clip->getIndex() != i)
            return testing::AssertionFailure() << "clip " << i << " has index " << clip->getIndex();
        if (clip->getInPoint() < 0 || clip->getInPoint() >= clip->getOutPoint() ||
            clip->getTrimIn() < 0 || clip->getTrimIn() >= clip->getTrimOut())
            return testing::AssertionFailure() << "clip " << i << " has an empty or negative span";
        const CEkProjClip* previous = i > 0 ? track->getClipByIndex(i - 1) : nullptr;
        // Touching clips are fine: the out point is exclusive, so it may equal the next in point.
        if (previous && previous->getOutPoint() > clip->getInPoint())
            return testing::AssertionFailure() << "clips " << i - 1 << " and " << i << " overlap";
        // The in-point index answers every clip at both ends and nothing in a gap.
        if (track->getClipByTimelinePosition(clip->getInPoint()) != clip ||
            track->getClipByTimelinePosition(clip->getOutPoint() - 1) != clip)
            return testing::AssertionFailure() << "position lookup misses clip " << i;
        // The start of the gap before clip i is probed: with clips at [0, 2) and [5, 6), position
        // 2 must find nothing. Before the first clip the gap starts at 0.
        const int64_t gapStart = previous ? previous->getOutPoint() : 0;
        if (gapStart < clip->getInPoint() && track->getClipByTimelinePosition(gapStart))
            return testing::AssertionFailure() << "position lookup finds a clip in a gap";
        if (const CEkProjTransition* transition = track->getTransitionBySourceClipIndex(i)) {
            ++transitions;
            if (transition->getSourceClipIndex() != i)
                return testing::AssertionFailure() << "transition " << i << " is stored wrongly";
            if (transition->getTrack() != track)
                return testing::AssertionFailure() << "transition " << i << " has another track";
            if (clip->getOutPoint() != track->getClipByIndex(i + 1)->getInPoint())
                return testing::AssertionFailure()
                       << "transition " << i << " lies between clips that do not touch";
        }
    }
    // The loop counts transitions that belong to a clip index, so a higher total means one is
    // stored where no clip is its source.
    if (transitions != track->getTransitionCount())
        return testing::AssertionFailure() << "a transition lies beyond the last cut";
    const int64_t last = count ? track->getClipByIndex(count - 1)->getOutPoint() : 0;
    if (track->getDuration() != last)
        return testing::AssertionFailure()
               << "duration " << track->getDuration() << " but the last out point is " << last;
    return testing::AssertionSuccess();
}

class EkProjTrackInvariantTest : public EkProjTimelineFixture {
protected:
    // Checks both tracks and then the timeline's durations. Call it once after each edit, since
    // the speed agreement moves its baseline with the call.
    testing::AssertionResult consistent()
    {
        for (CEkProjTrack* track :
             {static_cast<CEkProjTrack*>(videoTrack), static_cast<CEkProjTrack*>(audioTrack)}) {
            testing::AssertionResult result = trackIsConsistent(track);
            // The bool picks the entry: 1 for the video track, 0 for the audio track. The speed
            // check runs only on a track whose structure has passed.
            if (result)
                agreement[track == videoTrack].check(track, &result);
            if (!result)
                return result << "\n" << EkStateOf(track);
        }
        // Both values are read before updateDuration() recomputes them; read later, they would be
        // compared with themselves.
        const int64_t duration = timeline->getDuration();
        const int64_t mainContent = timeline->getMainContentDuration();
        if (timeline->updateDuration() != duration ||
            timeline->getMainContentDuration() != mainContent)
            return testing::AssertionFailure()
                   << "incremental duration " << duration << " differs from the recomputed "
                   << timeline->getDuration();
        return testing::AssertionSuccess();
    }

    void runRandomEdits();

    EkSpeedAgreement agreement[2];
};

} // namespace

TEST_F(EkProjTrackInvariantTest, RandomEditsKeepEveryTrackConsistent)
{
    runRandomEdits();
}

// The sequence operations add default transitions on the cuts they make.
TEST_F(EkProjTrackInvariantTest, RandomEditsWithAutomaticTransitions)
{
    // Set before the first edit, so the whole run works under these flags.
    context.setCreationFlags(0);
    runRandomEdits();
}

// The results of the edits are ignored: arguments are often invalid, and a refused edit has to
// leave the track as consistent as a successful one.
void EkProjTrackInvariantTest::runRandomEdits()
{
    // Each run draws a new seed; the trace prints it on failure, and putting that number here
    // repeats the same edits.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 random(seed);
    const EkProjTestMedia& media = EkProjTestMedia::instance();
    const CEkString files[] = {CEkString(media.video().c_str()), CEkString(media.video4s().c_str()),
                               CEkString(media.video5s().c_str())};
    const double speeds[] = {1.0, 2.0, 0.5, 3.0, 0.37, 1.0};
    // Answers 0 to below - 1, and 0 when below is not positive, as with pick(count) on an empty
    // track, where the modulo would divide by zero.
    const auto pick = [&](int64_t below) { return below > 0 ? int64_t(random() % below) : 0; };
    // Round times make touching clips and exact hits common; odd ones test rounding.
    const auto time = [&]() {
        // Quarter seconds from 0 to 9.75 s; one draw in three adds a fraction of a second.
        const int64_t t = pick(40) * kSecond / 4;
        return random() % 3 ? t : t + pick(kSecond);
    };
    EkLogCapture quiet;

    int64_t transitionsSeen = 0;
    for (int edit = 0; edit < 20000; ++edit) {
        CEkProjTrack* track = random() % 4 ? static_cast<CEkProjTrack*>(videoTrack)
                                           : static_cast<CEkProjTrack*>(audioTrack);
        const int count = track->getClipCount();
        // Runs from -1 to count, so both neighbours of the valid range get tried.
        const int index = int(pick(count + 1)) - int(random() % 8 == 0);
        CEkProjClip* clip = count ? track->getClipByIndex(int(pick(count))) : nullptr;
        const CEkString& file = files[random() % 3];
        int op = int(random() % 18);
        if (count > 40 && op < 4)
            op = 6; // keep tracks small enough to see everything move
        const char* name = "";
        switch (op) {
        case 0:
            name = "appendClipWithTrim";
            // The trim in stays below one second and the trim out starts at one second, so the
            // trimmed range is not empty.
            track->appendClipWithTrim(file, pick(kSecond), kSecond + pick(3 * kSecond));
            break;
        case 1:
            name = "insertClipWithTrim";
            track->insertClipWithTrim(file, pick(kSecond), kSecond + pick(3 * kSecond), index);
            break;
        case 2:
            name = "addClip";
            track->addClip(file, time(), pick(kSecond), kSecond + pick(3 * kSecond));
            break;
        case 3:
            name = "insertClip";
            track->insertClip(file, index);
            break;
        case 4:
            name = "moveClip";
            track->moveClip(index, int(pick(count)));
            break;
        case 5:
            name = "changeClipInPoint";
            track->changeClipInPoint(index, time(), random() % 2, random() % 2);
            break;
        case 6:
            name = "removeClip";
            track->removeClip(index, random() % 2);
            break;
        case 7:
            name = "splitClip";
            // Offsets of 0 and of the full length are possible too; the split has to refuse both
            // ends.
            if (clip)
                track->splitClip(clip->getIndex(),
                                 clip->getInPoint() +
                                     pick(clip->getOutPoint() - clip->getInPoint() + 1));
            break;
        case 8: {
            name = "clearTimeRange";
            const int64_t start = time();
            track->clearTimeRange(start, start + pick(3 * kSecond), random() % 2);
            break;
        }
        case 9:
            name = "changeTrimInPoint";
            // The offset lies between minus one second and just under plus one, so it can ask for
            // a trim in below zero.
            if (clip)
                clip->changeTrimInPoint(clip->getTrimIn() + pick(2 * kSecond) - kSecond,
                                        random() % 2);
            break;
        case 10:
            name = "changeTrimOutPoint";
            if (clip)
                clip->changeTrimOutPoint(clip->getTrimOut() + pick(2 * kSecond) - kSecond,
                                         random() % 2);
            break;
        case 11:
            name = "moveTrimPoint";
            if (clip)
                clip->moveTrimPoint(pick(2 * kSecond) - kSecond);
            break;
        case 12:
            name = "trimClipStartTo";
            if (clip)
                track->trimClipStartTo(clip, clip->getInPoint() + pick(2 * kSecond) - kSecond);
            break;
        case 13:
            name = "trimClipEndTo";
            if (clip)
                track->trimClipEndTo(clip, clip->getOutPoint() + pick(2 * kSecond) - kSecond);
            break;
        case 14:
            name = "changeSpeed";
            if (clip)
                clip->changeSpeed(speeds[random() % 6], random() % 2);
            break;
        case 15:
            name = "changeFilePath";
            if (clip)
                clip->changeFilePath(file);
            break;
        case 16: {
            name = "addDefaultTransition";
            // The last clip has no cut after it, hence count - 1.
            const int source = int(pick(count - 1));
            if (count > 1 && track->getClipByIndex(source)->getOutPoint() ==
                                 track->getClipByIndex(source + 1)->getInPoint())
                track->addDefaultTransition(source);
            break;
        }
        default:
            name = "addClipWithSpeed";
            track->addClipWithSpeed(file, time(), speeds[random() % 6], random() % 2);
            break;
        }
        const testing::AssertionResult result = consistent();
        ASSERT_TRUE(result) << "after edit " << edit << " (" << name << ")";
        transitionsSeen += track->getTransitionCount();
        // Refused edits can log; emptying the capture keeps it from growing over 20000 edits.
        quiet.clear();
    }
    // The checks above had transitions to look at.
    EXPECT_GT(transitionsSeen, 0);
}
