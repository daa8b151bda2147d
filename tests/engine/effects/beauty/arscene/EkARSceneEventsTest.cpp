// Face action and gesture tables, the occurrence rule of triggers, and the
// registry that shares descriptions by path.
#include "engine/effects/beauty/arscene/EkARSceneDescriptionRegistry.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneDescriptionDump.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(EkARSceneEventsTest, FaceActionAndGestureTablesAreCaseSensitive)
{
    const CEkARSceneDescriptionRegistry registry;
    // index is the place in the scene's own table, -1 for an unknown name. detector is the score
    // the detector reports for it, -1 when it has none.
    struct SCase {
        const char* name;
        int32_t index;
        int32_t detector;
    };
    // The two numberings are unrelated, so a mix-up shows: lipCornerPuller is 8 in the scene but 5
    // at the detector, and dimpler is known to the scene without any detector score.
    const SCase actions[] = {{"innerBrowRaiser", 0, -1}, {"lipCornerPuller", 8, 5}, {"dimpler", 9, -1},
                             {"lipsPart", 14, 1},        {"jawDrop", 15, -1},       {"blink", 17, 0},
                             {"headYaw", 18, 2},         {"headPitch", 19, 3},      {"browJump", 20, 4},
                             {"Blink", -1, -1},          {"", -1, -1}};
    for (const SCase& c : actions) {
        EXPECT_EQ(registry.faceActionIndex(c.name), c.index) << c.name;
        // Unknown names have no index to map on; the -1 they would pass is checked on its own
        // below.
        if (c.index >= 0) {
            EXPECT_EQ(registry.detectorActionIndex(c.index), c.detector) << c.name;
        }
    }
    EXPECT_EQ(registry.faceActionIndex("jawDrop"), 15); // once the table is filled too
    // One past browJump, the highest action index listed above; indices outside the table give -1
    // and must not be read.
    EXPECT_EQ(registry.detectorActionIndex(21), -1);
    EXPECT_EQ(registry.detectorActionIndex(-1), -1);

    const SCase gestures[] = {{"ok", 0, 0},      {"666", 11, 11},   {"ILoveYou", 13, 13},
                              {"four", 16, 16},  {"iloveyou", -1, -1}, {"Ok", -1, -1}};
    for (const SCase& c : gestures) {
        EXPECT_EQ(registry.gestureIndex(c.name), c.index) << c.name;
        if (c.index >= 0) {
            EXPECT_EQ(registry.detectorGestureIndex(c.index), c.detector) << c.name;
        }
    }
    // One past "four", the highest gesture index listed above.
    EXPECT_EQ(registry.detectorGestureIndex(17), -1);
}

TEST(EkARSceneEventsTest, EventsAskTheirDescriptionsRegistryForDetectorIndices)
{
    // Declared before the description so that it outlives it: the events look their indices up
    // through this registry.
    CEkARSceneDescriptionRegistry registry;
    std::unique_ptr<CEkARSceneDescription> description(EkParseARScene(
        registry, "<arscene><eventTable><event type=\"actInc\" actType=\"dimpler\"><trigger type=\"fxOn\" "
                  "target=\"a\"/></event></eventTable></arscene>"));
    ASSERT_EQ(description->events.size(), 1u);
    const CEkARSceneEventDesc& event = *description->events[0];
    // The lookup takes any action index, not just the event's own actType, which is why a dimpler
    // event can answer for blink below.
    EXPECT_EQ(event.detectorActionIndex(9), -1);  // dimpler: no detector score
    EXPECT_EQ(event.detectorActionIndex(17), 0);  // blink
    EXPECT_EQ(event.detectorGestureIndex(11), 11);
    EXPECT_TRUE(event.isPerTarget());
}

TEST(EkARSceneEventsTest, TriggersAcceptOccurrencesByFirstAndStep)
{
    struct SCase {
        int32_t first, step;
        std::vector<int32_t> accepted; // among 0..9
    };
    // Occurrences count from 0. A positive step repeats from first on, so {2, 3} accepts 2, 5, 8;
    // a step of 0 accepts first alone; a first of -1 accepts everything.
    const SCase cases[] = {
        {2, 3, {2, 5, 8}},
        {2, 0, {2}},
        {0, 0, {0}},
        {-1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, 4, {0, 4, 8}},
    };
    for (const SCase& c : cases) {
        CEkARSceneToggleFxDesc trigger(nullptr, true);
        trigger.first = c.first;
        trigger.step = c.step;
        std::vector<int32_t> accepted;
        for (int32_t n = 0; n < 10; ++n)
            if (trigger.acceptsOccurrence(n))
                accepted.push_back(n);
        EXPECT_EQ(accepted, c.accepted) << c.first << "," << c.step;
    }
}

TEST(EkARSceneEventsTest, RegistrySharesDescriptionsByPathAndCountsUses)
{
    EkLogCapture log;
    CEkARSceneDescriptionRegistry registry;
    CEkARSceneDescription* description = EkParseARScene(registry, "<arscene maxFaces=\"1\"/>");
    // Adding counts as the first use, so the acquire below brings the count to 2.
    ASSERT_TRUE(registry.add("scene/a.xml", description));
    EXPECT_EQ(registry.acquire("scene/a.xml"), description);
    EXPECT_EQ(registry.useCount("scene/a.xml"), 2);
    // An unknown path gives null and logs nothing; the log compared further down holds only the
    // two messages of the bad releases.
    EXPECT_EQ(registry.acquire("scene/b.xml"), nullptr);

    registry.release(description);
    EXPECT_EQ(registry.useCount("scene/a.xml"), 1);
    // Never added to the registry and living on the stack, so releasing it may only log a message,
    // not destroy it or touch the count of "scene/a.xml".
    CEkARSceneDescription stranger(&registry);
    registry.release(&stranger);
    registry.release(nullptr);
    EXPECT_EQ(log.text(), "Invalid object!!!\nTry to put null object!!!\n");
    EXPECT_EQ(registry.useCount("scene/a.xml"), 1);
    // This gives back the use that came from add(). At 0 the entry itself goes, hence the size of
    // 0.
    registry.release(description);
    EXPECT_EQ(registry.size(), 0);
}

TEST(EkARSceneEventsTest, RegistryDestroysWhatIsStillRegisteredWithItsCount)
{
    // The log sits outside the inner block because the message comes from the registry's
    // destructor, which runs at that block's end.
    EkLogCapture log;
    {
        CEkARSceneDescriptionRegistry registry;
        // Its use is never released, so one description is left over when the registry goes.
        registry.add("a.xml", EkParseARScene(registry, "<arscene/>"));
    }
    EXPECT_EQ(log.text(), "1 object(s) have not been destroyed yet!!!\n");
}

} // namespace
