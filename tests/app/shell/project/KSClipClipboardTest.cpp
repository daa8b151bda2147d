/*
 * Checks the engine manager's clipboard: copyClipToClipboard stores a record together with the XML
 * of a clip on a track, and readClipXml builds a clip on another track from the stored entry. A
 * successful copy replaces the earlier contents, a refused one leaves them in place. Clips are
 * compared by the project XML written for them.
 */
#include "tests/app/shell/project/KSProjectTestSupport.h"

#include <QXmlStreamWriter>

namespace {

using KSClipClipboardTest = KSProjectFixture;

// The index must name an existing clip, and the flag must fit the kind of track, since it picks
// the writer.
QByteArray clipElement(CKSTrack* track, unsigned index, bool video)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    CEkProjClip* clip = track->getClipByIndex(index)->engineClip();
    if (video)
        CKSEngineManager::writeVideoClip(writer, clip, track);
    else
        CKSEngineManager::writeAudioClip(writer, clip, track);
    return xml;
}

TEST_F(KSClipClipboardTest, EffectRecordsCarryNoClipElement)
{
    for (const int subtype : {5, 6, 7}) {
        SKSClipRecord record;
        record.kind = 2;
        record.subtype = subtype;
        record.name = "Mosaic";
        // An effect record is accepted without a track, while the default record is refused
        // without one in the next test.
        ASSERT_TRUE(manager->copyClipToClipboard(record, nullptr, 0, true));
        // Still one entry after the second and third round, since each copy replaces the last.
        ASSERT_EQ(manager->clipboard().size(), 1);
        EXPECT_TRUE(manager->clipboard().front().clipXml.isEmpty());
        EXPECT_EQ(manager->clipboard().front().subtype, subtype);
    }
}

TEST_F(KSClipClipboardTest, CopyingPastTheLastClipLeavesTheClipboardAlone)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    CKSVideoTrack* track = timeline->getVideoTrackByIndex(1);
    EXPECT_FALSE(manager->hasClipboardData());
    EXPECT_FALSE(manager->copyClipToClipboard({}, track, 2, true));
    EXPECT_FALSE(manager->copyClipToClipboard({}, nullptr, 0, true));
    EXPECT_FALSE(manager->hasClipboardData());

    SKSClipRecord first;
    first.mediaPath = videoPath;
    ASSERT_TRUE(manager->copyClipToClipboard(first, track, 0, true));
    // An index equal to the clip count is the first one past the end. The entry copied before must
    // survive the refusal.
    EXPECT_FALSE(manager->copyClipToClipboard({}, track, unsigned(track->clipCount()), true));
    ASSERT_EQ(manager->clipboard().size(), 1);
    EXPECT_EQ(manager->clipboard().front().mediaPath, videoPath);
}

// A copied clip pasted into an empty track is written as the source was.
TEST_F(KSClipClipboardTest, PastedClipsEqualTheirSources)
{
    CKSTimeline* timeline = buildFixtureTimeline();
    CKSVideoTrack* source = timeline->getVideoTrackByIndex(1);
    CKSAudioTrack* audioSource = timeline->getAudioTrackByIndex(0);
    // The targets are freshly appended and empty, so the pasted clip is found at index 0, like its
    // source.
    const struct {
        CKSTrack* source;
        CKSTrack* target;
        bool video;
    } cases[] = {{source, timeline->appendVideoTrack(), true},
                 {audioSource, timeline->appendAudioTrack(), false}};
    for (const auto& c : cases) {
        ASSERT_NE(c.target, nullptr);
        ASSERT_TRUE(manager->copyClipToClipboard({}, c.source, 0, c.video));
        ASSERT_TRUE(manager->hasClipboardData());
        CKSEngineManager::readClipXml(manager->clipboard().front(), c.target);
        ASSERT_EQ(c.target->clipCount(), 1);
        EXPECT_EQ(clipElement(c.target, 0, c.video).toStdString(),
                  clipElement(c.source, 0, c.video).toStdString());
    }
}

} // namespace
