/*
 * Builds streaming timelines from the cases of timelines.json and checks what the compile made of
 * them: tracks, sections, durations, clip lookups, stream time, settings and references. A case
 * goes through CTestTimeline in a fixed order: construct it, apply its operations, compile, and
 * only then read the compiled timeline. The table test walks the whole file, while the tests after
 * it pick cases by position (0, 1 and 5), so reordering the JSON breaks their literal numbers. Two
 * tests build a CEkEngineTimeline by hand instead, for reference counting and for the audio
 * device.
 */
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "engine/media/audio/EkAudioOutputDeviceInfo.h"
#include "tests/engine/streaming/EkStreamingTestTimeline.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestPaths.h"

#include <gtest/gtest.h>

namespace {

// Replays the lookup tables of one case against its compiled timeline, which must already exist
// because it is dereferenced at once. A table the case leaves out reads as an empty array, so its
// loop runs zero times and nothing is checked for it.
void expectLookups(const CTestTimeline& timeline, const QJsonObject& testCase)
{
    const CEkStreamingTimeline& compiled = *timeline.compiled();
    const std::string& name = timeline.name();
    for (const QJsonValue& value : testCase.value("findClipAtTime").toArray()) {
        const QJsonArray row = value.toArray();
        const CEkStreamingClip* clip =
            compiled.findClipAtTime(row[0].toInt(), int64_t(row[1].toDouble()));
        // A null result compares as "", so a row with an empty name states that no clip covers
        // that time.
        EXPECT_EQ(clip ? EkClipName(clip) : "", row[2].toString().toStdString())
            << name << ": findClipAtTime " << row[0].toInt() << " " << row[1].toDouble();
    }
    // One vector serves every lookup below and starts with a null entry, so each call has to
    // replace the contents: a call that appended, or left the vector alone when it found nothing,
    // would carry earlier entries into the comparison.
    std::vector<CEkStreamingClip*> clips{nullptr};
    for (const QJsonValue& value : testCase.value("videoSections").toArray()) {
        const QJsonArray row = value.toArray();
        // Preset before every call, so a lookup that does not write the mode leaves 9 behind and
        // fails against a row that expects another value.
        uint8_t pairMode = 9;
        compiled.getVideoSectionClips(int64_t(row[0].toDouble()), &clips, &pairMode);
        EXPECT_EQ(EkClipNames(clips), row[1].toString().toStdString())
            << name << " " << row[0].toDouble();
        EXPECT_EQ(pairMode, row[2].toInt()) << name << " " << row[0].toDouble();
    }
    for (const QJsonValue& value : testCase.value("audioSections").toArray()) {
        const QJsonArray row = value.toArray();
        compiled.getAudioSectionClips(int64_t(row[0].toDouble()), &clips);
        EXPECT_EQ(EkClipNames(clips), row[1].toString().toStdString())
            << name << " " << row[0].toDouble();
    }
    // Rows hold the time asked for, the expected start of the next section and the names of its
    // clips. Start and clips are checked separately, since the start is the return value and the
    // clips come back through the vector.
    const auto expectNext = [&](const char* key, bool video) {
        for (const QJsonValue& value : testCase.value(key).toArray()) {
            const QJsonArray row = value.toArray();
            const int64_t time = int64_t(row[0].toDouble());
            const int64_t start = video ? compiled.getNextVideoSection(time, &clips)
                                        : compiled.getNextAudioSection(time, &clips);
            EXPECT_EQ(start, int64_t(row[1].toDouble())) << name << ": " << key << " " << time;
            EXPECT_EQ(EkClipNames(clips), row[2].toString().toStdString())
                << name << ": " << key << " " << time;
        }
    };
    expectNext("nextVideoSection", true);
    expectNext("nextAudioSection", false);
}

} // namespace

// Golden dumps of the compiled tracks and sections, the durations and the
// lookups, for every timeline of the JSON file.
TEST(EkStreamingTimeline, CompilesTheTimelinesOfTheTable)
{
    for (const QJsonObject& testCase : EkLoadTimelineCases("timelines.json")) {
        CTestTimeline timeline(testCase);
        timeline.applyOps();
        // A failed ASSERT leaves the whole test, so the cases after this one are not run; going on
        // would dereference a null timeline.
        ASSERT_NE(timeline.compile(), nullptr);
        const CEkStreamingTimeline& compiled = *timeline.compiled();
        const std::string& name = timeline.name();
        const QJsonObject golden = testCase.value("golden").toObject();
        // The track dump is optional, but the section dumps below are compared for every case: a
        // golden without "video" or "audio" is read as an empty list, not skipped.
        if (golden.contains("tracks")) {
            EXPECT_EQ(EkDumpTracks(compiled.videoTracks()),
                      EkJsonLines(golden.value("tracks").toArray()))
                << name;
        }
        EXPECT_EQ(EkDumpSections(compiled.videoSections()),
                  EkJsonLines(golden.value("video").toArray()))
            << name;
        EXPECT_EQ(EkDumpSections(compiled.audioSections()),
                  EkJsonLines(golden.value("audio").toArray()))
            << name;
        // The three numbers are in the order video, audio, whole timeline.
        if (testCase.contains("durations")) {
            const QJsonArray durations = testCase.value("durations").toArray();
            EXPECT_EQ(compiled.videoDuration(), int64_t(durations[0].toDouble())) << name;
            EXPECT_EQ(compiled.audioDuration(), int64_t(durations[1].toDouble())) << name;
            EXPECT_EQ(compiled.duration(), int64_t(durations[2].toDouble())) << name;
        }
        expectLookups(timeline, testCase);
    }
}

TEST(EkStreamingTimeline, CreateWithoutADescriptionGivesNull)
{
    EXPECT_EQ(CEkStreamingTimeline::create(nullptr), nullptr);
}

TEST(EkStreamingTimeline, StreamTimeBeyondTheDurationIsClampedAndLogged)
{
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[1]);
    timeline.applyOps();
    CEkStreamingTimeline* compiled = timeline.compile();
    // Guards the literals below: they probe exactly at the duration and one unit past it, and mean
    // nothing if case 1 changes length.
    ASSERT_EQ(compiled->duration(), 12000000);
    EXPECT_EQ(compiled->getCurrentStreamTime(), 0);

    EkLogCapture log;
    // The duration itself is still a valid stream time: 12000000 is stored without a message,
    // 12000001 is stored as 12000000 with one.
    compiled->setCurrentStreamTime(12000000);
    EXPECT_EQ(compiled->getCurrentStreamTime(), 12000000);
    EXPECT_EQ(log.text(), "");
    compiled->setCurrentStreamTime(12000001);
    EXPECT_EQ(compiled->getCurrentStreamTime(), 12000000);
    EXPECT_EQ(log.text(), "streamTime out of bound!\n");
    // Clamping leaves no lasting state, and the time may move backwards.
    compiled->setCurrentStreamTime(5);
    EXPECT_EQ(compiled->getCurrentStreamTime(), 5);
}

TEST(EkStreamingTimeline, KeepsTheSettingsOfTheDescription)
{
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[0]);
    timeline.applyOps();
    const CEkStreamingTimeline* compiled = timeline.compile();
    EXPECT_EQ(compiled->videoResolution().imageWidth, 1920u);
    EXPECT_EQ(compiled->frameRate().num, 30);
    EXPECT_EQ(compiled->aspectRatioFlag(), 1u);
    EXPECT_EQ(compiled->engineTimelineId(), -1);
    EXPECT_NE(compiled->timelineCallback(), nullptr);
    // Without a device the output keeps 44100 Hz s16 stereo; the timeline's
    // own audio is the description's rate and channels in s16.
    EXPECT_EQ(compiled->outputAudioResolution().sampleRate, 44100);
    EXPECT_EQ(compiled->outputAudioResolution().sampleFormat, 1);
    EXPECT_EQ(compiled->outputAudioResolution().channelCount, 2);
    EXPECT_EQ(compiled->timelineAudioResolution().sampleRate, 48000);
    EXPECT_EQ(compiled->timelineAudioResolution().sampleFormat, 1);
    EXPECT_EQ(compiled->timelineAudioResolution().channelCount, 2);
}

TEST(EkStreamingTimeline, CompiledTransitionsHoldTheirEngineEffectsUntilTheTimelineGoes)
{
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[0]);
    timeline.applyOps();
    const CEkStreamingTimeline* compiled = timeline.compile();
    const CEkStreamingTrack& trackA = *compiled->videoTracks()[0];
    const CEkStreamingTrack& trackB = *compiled->videoTracks()[1];
    ASSERT_EQ(trackA.transitions.size(), 1u);
    EXPECT_TRUE(trackB.transitions.empty());
    const CEkStreamingTransition& transition = *trackA.transitions[0];
    EXPECT_EQ(transition.sourceClip, trackA.clips.at(0).get());
    // The transition joins clips of two tracks but is listed only on the source clip's track. The
    // clips are looked up by key, and at() throws if the case no longer has a clip at 3000000.
    EXPECT_EQ(transition.destinationClip, trackB.clips.at(3000000).get());
    EXPECT_EQ(transition.sourceClip->outgoingTransition, &transition);
    EXPECT_EQ(transition.destinationClip->incomingTransition, &transition);
    EXPECT_EQ(std::string(transition.effectName.constData()), "fade");
    ASSERT_EQ(transition.subEffects.size(), 3u);
    // A missing sub-effect keeps its place as null, so the positions still match the indexes 0, 1,
    // 2 that were asked for.
    EXPECT_EQ(transition.subEffects[1], nullptr);
    EXPECT_EQ(timeline.transition(0)->subEffectIndexes, (std::vector<int>{0, 1, 2}));
    // The effect itself and sub-effects 0 and 2.
    EXPECT_EQ(timeline.engineEffect().references, 4);
    // The references and pointers taken above belong to the replaced timeline and must not be used
    // from here on.
    timeline.compile(); // replaces the first compiled timeline
    // One reference is the test effect's own and three are the transition's. A first timeline that
    // kept its hold would make this 7; with no compiled timeline left, only the 1 remains.
    EXPECT_EQ(timeline.engineEffect().references, 4);
    timeline.releaseCompiled();
    EXPECT_EQ(timeline.engineEffect().references, 1);
}

TEST(EkStreamingTimeline, ReferencesAndTheCallbackObject)
{
    // Counts destructions in an int outside the object, since the count is read after the object
    // is gone.
    class CCountedObject : public CEkRefCountedObjBase {
    public:
        explicit CCountedObject(int* deaths) : m_deaths(deaths) {}
        ~CCountedObject() override { ++*m_deaths; }

    private:
        int* m_deaths;
    };
    int deaths = 0;
    auto* first = new CCountedObject(&deaths);
    auto* second = new CCountedObject(&deaths);
    SEkVideoResolution video;
    CEkEngineTimeline description(video, {25, 1}, 4, 44100, 2, nullptr);
    CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(&description);
    EXPECT_EQ(timeline->aspectRatioFlag(), 4u);
    timeline->attachCallbackObject(first);
    timeline->attachCallbackObject(second);
    // The first object went from 1 reference to 2 when attached and back to 1 when the second
    // replaced it, so this release destroys it.
    first->release();
    EXPECT_EQ(deaths, 1);
    // The timeline still holds the second object, so the count stays at 1 until the timeline
    // itself goes.
    second->release();
    EXPECT_EQ(deaths, 1);
    timeline->addRef();
    timeline->release();
    // Drops the last reference: the extra one from addRef went on the line before. The dying
    // timeline lets go of the second object, which makes 2 deaths.
    timeline->release();
    EXPECT_EQ(deaths, 2);
}

TEST(EkStreamingTimeline, FindClipByPathScansTracksInOrder)
{
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[5]);
    timeline.applyOps();
    const CEkStreamingTimeline* compiled = timeline.compile();
    // The flag picks the tracks to search: true finds clips on video tracks, false those on audio
    // tracks. The path must match exactly, including case, and an empty path finds nothing.
    const CEkStreamingClip* filterFile = compiled->findClipByPath("f.png", true);
    ASSERT_NE(filterFile, nullptr);
    EXPECT_EQ(filterFile->ownerTrack->index, 7);
    EXPECT_EQ(EkClipName(compiled->findClipByPath("b.mp4", true)), "b");
    EXPECT_EQ(compiled->findClipByPath("b.mp4", false), nullptr);
    EXPECT_EQ(compiled->findClipByPath("", true), nullptr);
    EXPECT_EQ(compiled->findClipByPath("B.mp4", true), nullptr);

    CTestTimeline withAudio(cases[1]);
    withAudio.applyOps();
    EXPECT_EQ(EkClipName(withAudio.compile()->findClipByPath("x.wav", false)), "x");
}

TEST(EkStreamingTimeline, AuxiliaryClipsTakeTheOwnerTimingWhenAsked)
{
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[5]);
    timeline.applyOps();
    const CEkStreamingTimeline* compiled = timeline.compile();
    // Takes the clip with the lowest key on the track, so the track must exist and hold at least
    // one clip.
    const auto clipOf = [&](int track) {
        return compiled->getVideoTrack(track)->clips.begin()->second.get();
    };
    // This clip carries timing and callback of its owner "a", while the one on track 6 keeps its
    // own: 0 to 2000000 at speed 1.0, with no callback.
    const CEkStreamingClip* following = clipOf(4);
    EXPECT_EQ(following->mediaType, EkEngineMediaVideo);
    EXPECT_EQ(following->repeatMode, 2);
    EXPECT_EQ(following->trimOut, 8000000);
    EXPECT_EQ(following->speed, 2.0);
    EXPECT_EQ(following->callback, timeline.clip("a"));
    EXPECT_TRUE(following->isOnAuxiliaryTrack());
    EXPECT_EQ(clipOf(5)->mediaType, EkEngineMediaImage);
    const CEkStreamingClip* own = clipOf(6);
    EXPECT_EQ(own->trimIn, 0);
    EXPECT_EQ(own->trimOut, 2000000);
    EXPECT_EQ(own->speed, 1.0);
    EXPECT_EQ(own->callback, nullptr);
    EXPECT_EQ(clipOf(7)->trimOut, 2000000);
    // Indexes past the end and below zero both give null.
    EXPECT_EQ(compiled->getVideoTrack(10), nullptr);
    EXPECT_EQ(compiled->getVideoTrack(-1), nullptr);
}

namespace {

// Offers 22050 and 44100 Hz only, so the 96000 Hz of the description below is a rate it does not
// support.
class CFakeAudioDevice : public CEkAbstractAudioOutputDeviceInfo {
public:
    SEkAudioDeviceFormat preferredFormat() const override { return {2, 16, 44100, 1}; }
    void supportedSampleRates(std::vector<int32_t>* rates) const override
    {
        *rates = {22050, 44100};
    }
    void supportedSampleSizes(std::vector<int32_t>* sizes) const override { *sizes = {8, 16}; }

protected:
    // Protected, so the device cannot live on the stack or be deleted directly: it is made with
    // new and ended with release().
    ~CFakeAudioDevice() override = default;
};

} // namespace

// The probe of the first audio clip is covered with the media library; here
// a clip whose file is missing leaves the device's preferred rate.
TEST(EkStreamingTimeline, OutputAudioFollowsTheDevice)
{
    auto* device = new CFakeAudioDevice;
    SEkVideoResolution video;
    CEkEngineTimeline description(video, {25, 1}, 1, 96000, 6, nullptr);
    description.appendAudioTrack();
    const CEkString missing((EkTestBinaryDir() + "/no-such-file.wav").c_str());
    // The description accepts the clip although its file does not exist.
    ASSERT_TRUE(description.addAudioClip(0, missing, 0, 1000, 0, 1000, -1, false, false, nullptr));
    CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(&description, device);
    EXPECT_EQ(timeline->outputAudioResolution().sampleRate, 44100);
    EXPECT_EQ(timeline->outputAudioResolution().sampleFormat, 1);
    EXPECT_EQ(timeline->outputAudioResolution().channelCount, 2);
    // The device shapes the output format only; the timeline's own audio keeps the 96000 Hz and 6
    // channels of the description.
    EXPECT_EQ(timeline->timelineAudioResolution().sampleRate, 96000);
    EXPECT_EQ(timeline->timelineAudioResolution().channelCount, 6);
    timeline->release();
    device->release();
}
