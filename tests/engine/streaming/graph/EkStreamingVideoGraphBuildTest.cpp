// Graphs built for the examples of the builder: their dumps equal the
// golden ones.
#include "engine/core/kernel/EkVariant.h"
#include "tests/engine/streaming/graph/EkGraphTestHost.h"
#include "tests/engine/streaming/graph/EkGraphTestScene.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test describes tracks, clips, effects and filters in the fake scene, has a graph built for
// one time, and compares its text dump with a golden one. In a dump the root comes first and each
// node's inputs follow, indented below it, so frames flow from the bottom lines up. Source numbers
// are streaming track indices: a scene track takes two of them, so the clips of tracks 0, 1 and 2
// show up as sources 0, 2 and 4, and an odd number is the second clip of a transition.
class StreamingVideoGraphBuild : public ::testing::Test {
protected:
    // The dump of the graph at the time; "no graph" when none is built.
    std::string dumpAt(int64_t time)
    {
        // The caller owns the graph that the scene returns; it lives only until its dump has been
        // written.
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, time));
        return graph ? EkDumpGraph(*graph) : "no graph";
    }

    CGraphTestHost host{false};
    CGraphTestScene scene{64, 36};
};

// Modes are set to twice the track number, so 0, 2 and 4 differ and a swapped layer would change
// the dump. That they equal the source numbers is a coincidence of the two indices per track.
TEST_F(StreamingVideoGraphBuild, ThreeTracksAreCompositedInTrackOrderWithTheirBlendingModes)
{
    for (int32_t track = 0; track < 3; ++track) {
        scene.addTrack();
        scene.addClip(uint32_t(track), 0, kSecond).properties["videoclip-blending-mode"] =
            CEkVariant(track * 2);
    }
    EXPECT_EQ(dumpAt(0), "compositor modes 0,2,4\n"
                         "  source 0\n"
                         "  source 2\n"
                         "  source 4\n");
}

// Pins the whole nesting order. The two clips meet at 4 s, inside the transition's span of 3 s to
// 5 s, so both feed T. From the inside out come the clip's effects, the transition, the
// transition's own effect S, the track filter, the compositor and the timeline filter.
TEST_F(StreamingVideoGraphBuild, TransitionTrackFilterAndTimelineFilterOverTwoTracks)
{
    CGraphFakeTrack& track = scene.addTrack();
    track.filters.push_back({10, "F"});
    CGraphFakeClip& x = scene.addClip(0, 0, 4 * kSecond);
    // The third field marks a raw effect: R runs on the source itself, and the positioner follows
    // it, before the ordinary effect E.
    x.effects.push_back({1, "R", true});
    x.effects.push_back({2, "E"});
    scene.addClip(0, 4 * kSecond, 8 * kSecond);
    scene.addTransition(0, 0, 3 * kSecond, 5 * kSecond, "T", {CEkByteArray("S")});
    scene.addTrack();
    // The first track sets no blending mode and is listed as 0, hence "modes 0,3".
    scene.addClip(1, 0, 8 * kSecond).properties["videoclip-blending-mode"] = CEkVariant(3);
    scene.timelineCallback.filters.push_back({20, "G"});

    EXPECT_EQ(dumpAt(4 * kSecond), "timeline fx G #20\n"
                                   "  compositor modes 0,3\n"
                                   "    track fx F #10\n"
                                   "      transition fx S [0]\n"
                                   "        transition T\n"
                                   "          clip fx E #2\n"
                                   "            positioner\n"
                                   "              clip fx R #1\n"
                                   "                source 0\n"
                                   "          source 1\n"
                                   "    source 2\n");
    // Outside the transition the clip is alone on its track.
    EXPECT_EQ(dumpAt(6 * kSecond), "timeline fx G #20\n"
                                   "  compositor modes 0,3\n"
                                   "    track fx F #10\n"
                                   "      source 1\n"
                                   "    source 2\n");
}

TEST_F(StreamingVideoGraphBuild, OneTrackHasNoCompositorAndOnlyRawEffectsGetAPositioner)
{
    scene.addTrack();
    CGraphFakeClip& clip = scene.addClip(0, 0, kSecond);
    clip.effects.push_back({1, "E"});
    scene.addClip(0, kSecond, 2 * kSecond).effects.push_back({2, "R", true});
    // The filter's span ends where the second clip begins. The dump at kSecond has neither G nor
    // the first clip, so the end of a span is exclusive.
    scene.timelineCallback.filters.push_back({20, "G", 0, kSecond});
    EXPECT_EQ(dumpAt(0), "timeline fx G #20\n"
                         "  clip fx E #1\n"
                         "    source 0\n");
    EXPECT_EQ(dumpAt(kSecond), "positioner\n"
                               "  clip fx R #2\n"
                               "    source 0\n");
}

// The filter F moves below the positioner and is dumped as "original", whereas on an ordinary
// track it sits above the clip's whole chain. The composite filter C of this bottom track does not
// appear in the dump at all.
TEST_F(StreamingVideoGraphBuild, OriginalRenderTrackFiltersTheClipBeforeItsPositioner)
{
    CGraphFakeTrack& track = scene.addTrack();
    track.properties["videotrack-original-render"] = CEkVariant(true);
    track.filters.push_back({10, "F"});
    track.filters.push_back({11, "C", 0, INT64_MAX, false, false, true});
    CGraphFakeClip& clip = scene.addClip(0, 0, kSecond);
    clip.properties["videoclip-original-render"] = CEkVariant(true);
    clip.effects.push_back({1, "R", true});
    scene.addTrack();
    scene.addClip(1, 0, kSecond);
    EXPECT_EQ(dumpAt(0), "compositor modes 0,0\n"
                         "  positioner\n"
                         "    track fx F #10 original\n"
                         "      clip fx R #1\n"
                         "        source 0\n"
                         "  source 2\n");
}

TEST_F(StreamingVideoGraphBuild, CompositeFilterOfTheMiddleTrackFiltersTheCompositeBelowIt)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    CGraphFakeTrack& middle = scene.addTrack();
    middle.filters.push_back({10, "F"});
    middle.filters.push_back({11, "C", 0, INT64_MAX, false, false, true});
    // Listed after the first composite filter without the flag: left out.
    middle.filters.push_back({12, "L"});
    // The last field of the initializer marks a composite filter. F, listed before any of those,
    // filters only the middle track's own source. C and then D wrap the composite of the two lower
    // tracks, the later filter outermost. That result enters the upper compositor with the middle
    // track's mode 5, next to the top track's 7.
    middle.filters.push_back({13, "D", 0, INT64_MAX, false, false, true});
    scene.addClip(1, 0, kSecond).properties["videoclip-blending-mode"] = CEkVariant(5);
    scene.addTrack();
    scene.addClip(2, 0, kSecond).properties["videoclip-blending-mode"] = CEkVariant(7);
    EXPECT_EQ(dumpAt(0), "compositor modes 5,7\n"
                         "  track fx D #13\n"
                         "    track fx C #11\n"
                         "      compositor modes 0,5\n"
                         "        source 0\n"
                         "        track fx F #10\n"
                         "          source 2\n"
                         "  source 4\n");
}

TEST_F(StreamingVideoGraphBuild, AuxiliaryFilesFeedTheirEffectsAndMissingOnesAreFilledWithNothing)
{
    CGraphFakeTrack& track = scene.addTrack();
    track.filters.push_back({10, "F", 0, INT64_MAX, false, false, false, {"f.png"}});
    CGraphFakeClip& clip = scene.addClip(0, 0, kSecond);
    clip.effects.push_back({1, "E", false, {"a.png", "b.png"}});
    scene.timelineCallback.filters.push_back(
        {20, "G", 0, INT64_MAX, false, false, false, {"g.png"}});
    CEkStreamingTimeline* timeline = scene.timeline();
    // The second file of the clip effect plays on no track at that time.
    // (The engine timeline gives the track filter's file a track for the A
    // and the B half of its track: 4 and 5.)
    std::vector<CEkStreamingClip*> clips;
    // The graph is built by hand here, not through dumpAt, because the list of clips has to be
    // edited first.
    timeline->getVideoSectionClips(0, &clips);
    std::vector<CEkStreamingClip*> kept;
    for (CEkStreamingClip* candidate : clips) {
        const CEkStreamingTrack* owner = candidate->ownerTrack;
        // Drops just the clip for b.png: effect id 1 is E, and auxiliary index 1 is its second
        // file. E keeps the slot, which is dumped as "(none)", so a.png stays in the first one.
        if (!(owner->auxiliary && owner->effectId == 1 && owner->auxiliaryIndex == 1))
            kept.push_back(candidate);
    }
    SEkStreamingOperation request;
    request.setTimeline(timeline);
    request.resolution = scene.resolution;
    std::unique_ptr<CEkStreamingVideoGraph> graph(
        EkCreateStreamingVideoGraph(&host, request, kept, false));
    ASSERT_TRUE(graph);
    EXPECT_EQ(EkDumpGraph(*graph), "timeline fx G #20\n"
                                   "  track fx F #10\n"
                                   "    clip fx E #1\n"
                                   "      source 0\n"
                                   "      aux source 2\n"
                                   "      (none)\n"
                                   "    aux source 4\n"
                                   "  aux source 6\n");
    // The sources are 0, 2, 4 and 6; the empty slot has no source node.
    EXPECT_EQ(graph->sources().size(), 4u);
}

TEST_F(StreamingVideoGraphBuild, ConsecutiveOverlayTimelineFiltersRenderInPlace)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    // Sticker 21 directly follows caption 20, both being overlays, so it draws in place. G is no
    // overlay and breaks the run, so caption 24 after it does not. Filter 23 starts at kSecond and
    // is absent at time 0.
    scene.timelineCallback.filters = {{20, "caption", 0, INT64_MAX, true},
                                      {21, "sticker", 0, INT64_MAX, false, true},
                                      {22, "G"},
                                      {23, "later", kSecond, 2 * kSecond, true},
                                      {24, "caption", 0, INT64_MAX, true}};
    EXPECT_EQ(dumpAt(0), "timeline fx caption #24\n"
                         "  timeline fx G #22\n"
                         "    timeline fx sticker #21 in place\n"
                         "      timeline fx caption #20\n"
                         "        source 0\n");
}

// Clips are grouped by side, not by track: one compositor takes the outgoing clips 0 and 2, the
// other the incoming clips 1 and 3. Only the upper track's transition joins the two results;
// "bottom" is not in the dump.
TEST_F(StreamingVideoGraphBuild, PairModeCompositesEachSideBeforeTheLastPairsTransition)
{
    for (uint32_t track = 0; track < 2; ++track) {
        scene.addTrack();
        scene.addClip(track, 0, 4 * kSecond);
        scene.addClip(track, 4 * kSecond, 8 * kSecond);
        scene.addTransition(track, 0, 3 * kSecond, 5 * kSecond, track ? "top" : "bottom").pairMode =
            true;
    }
    EXPECT_EQ(dumpAt(4 * kSecond), "transition top\n"
                                   "  compositor\n"
                                   "    source 0\n"
                                   "    source 2\n"
                                   "  compositor\n"
                                   "    source 1\n"
                                   "    source 3\n");
}

// A nested timeline gets a positioner below its effect and another above it, although E is not
// raw; an ordinary clip with such an effect gets none.
TEST_F(StreamingVideoGraphBuild, NestedTimelineClipsArePositionedAroundEveryEffect)
{
    scene.addTrack();
    CGraphFakeClip& nested = scene.addClip(0, 0, kSecond, EkEngineMediaTimeline);
    nested.effects.push_back({1, "E"});
    EXPECT_EQ(dumpAt(0), "positioner\n"
                         "  clip fx E #1\n"
                         "    positioner\n"
                         "      timeline source 0\n");
}

TEST_F(StreamingVideoGraphBuild, OnlyAuxiliaryClipsGiveNoGraph)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond).effects.push_back({1, "E", false, {"a.png"}});
    std::vector<CEkStreamingClip*> clips;
    scene.timeline()->getVideoSectionClips(0, &clips);
    ASSERT_EQ(clips.size(), 2u);
    // The clip's own entry comes first and the one for a.png second, so erasing the front leaves
    // only the auxiliary clip. The size check above keeps the erase valid.
    clips.erase(clips.begin());
    SEkStreamingOperation request;
    request.setTimeline(scene.timeline());
    EkLogCapture log;
    EXPECT_EQ(EkCreateStreamingVideoGraph(&host, request, clips, false), nullptr);
    EXPECT_TRUE(log.contains("Couldn't found normal clip!"));
    // An empty list gives no graph either; the message is checked only for the call before.
    EXPECT_EQ(EkCreateStreamingVideoGraph(&host, request, {}, false), nullptr);
}

} // namespace
