/*
 * Drives the engine manager against the real streaming context: it builds the manager's timelines,
 * grabs frames, exports files and checks them with ffmpeg and pixel comparisons. The manager holds
 * one timeline for each purpose, and making a new one takes the old one out of the context. Engine
 * state and the end of an export arrive through a callback object set on the manager. Times are in
 * microseconds, so a frame at 25 fps lasts 40000.
 */
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/core/kernel/EkResult.h"
#include "engine/io/files/EkFile.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTimelineExport.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/context/EkStreamingContextTestSupport.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkLumaPlanes.h"
#include "tests/support/EkTestTimes.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QFile>
#include <QImage>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// The application's debug lines while it lives.
class KSDebugCapture {
public:
    // Installing a handler returns the one it replaces, which the destructor puts back. Captures
    // must therefore end in the reverse of the order in which they began.
    KSDebugCapture() : m_previous(qInstallMessageHandler(&KSDebugCapture::handle)) {}
    ~KSDebugCapture() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        // Qt takes a plain function pointer without an object, so the lines live in a static list.
        // The list is not emptied between captures.
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        lines().append(text);
    }
    QtMessageHandler m_previous;
};

// Every engine state change the context reports.
class KSStateRecorder : public CEkDummyStreamingContextCallback {
public:
    // States are kept in the order they arrive, so a test can tell a stop followed by a start from
    // a start alone. Clear the list before the step under test.
    void onStreamingEngineStateChanged(uint32_t state) override { states.push_back(state); }
    std::vector<uint32_t> states;
};

SKSAssetItemInfo itemOf(const QString& path)
{
    SKSAssetItemInfo item;
    item.filePath = path;
    return item;
}

using KSEngineManagerTest = KSEngineManagerFixture;

// Playback shows the timeline in a live window: here a stand-in of the
// widget, which outlives the context that holds its container.
class KSEngineManagerPlaybackTest : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        // The container has to be installed before the base class sets up the engine, and the
        // hooks are emptied after the base has taken it down, so no window call finds them
        // missing.
        EkStandInContainer::install();
        KSEngineManagerFixture::SetUp();
    }
    void TearDown() override
    {
        KSEngineManagerFixture::TearDown();
        EkInstallLiveWindowHooks({});
    }
    EkStandInWidget liveWindow;
};

} // namespace

TEST_F(KSEngineManagerTest, DefaultTimelineHoldsTheBlackBackground)
{
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(manager->currentTimeline.data(), timeline);
    const CEkProjTimeline* engine = timeline->engineTimeline();
    EXPECT_EQ(engine->getVideoResolution().imageWidth, 1280u);
    EXPECT_EQ(engine->getVideoResolution().imageHeight, 720u);
    EXPECT_EQ(engine->getFrameRate().num, 25);
    EXPECT_EQ(engine->getFrameRate().den, 1);
    EXPECT_EQ(engine->getAudioResolution().sampleRate, 48000);
    EXPECT_EQ(engine->getAudioResolution().channelCount, 2);
    ASSERT_EQ(timeline->videoTrackCount(), 1);
    const CKSVideoTrack* background = timeline->getVideoTrackByIndex(0);
    ASSERT_EQ(background->clipCount(), 1);
    const CKSClip* black = background->getClipByIndex(0);
    EXPECT_EQ(black->currentPath, CEkString(":/default_black.png"));
    EXPECT_EQ(black->getTrimIn(), 0);
    // The black clip runs to the largest signed 64-bit time, and the timeline still reports a
    // duration of 0: the background does not count as content.
    EXPECT_EQ(black->getTrimOut(), 0x7fffffffffffffff);
    EXPECT_EQ(timeline->getDuration(), 0);
}

// The preview fits the timeline to the media: turned upright, scaled to a
// 720-pixel short side above 1280 x 720, aligned as the engine wants.
TEST_F(KSEngineManagerTest, PreviewTimelineSizes)
{
    // The rotation goes into the file's display matrix when remuxing.
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=1920x1080:r=25:d=1 -c:v libx264 -preset "
                            "ultrafast '" +
                            folder + "/upright.mp4'"));
    ASSERT_TRUE(KSRunFfmpeg("-i '" + folder + "/upright.mp4' -c copy -metadata:s:v:0 rotate=90 '" +
                            folder + "/turned.mp4'"));
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=640x480:r=25:d=1 -c:v libx264 -preset "
                            "ultrafast '" +
                            folder + "/small.mp4'"));
    // Stored 720x576 and shown 16:9, as on a widescreen DVD.
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=720x576:r=25:d=1 -vf setsar=64/45 -c:v "
                            "libx264 -preset ultrafast '" +
                            folder + "/anamorphic.mp4'"));
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 -c:a libmp3lame '" + folder + "/tone.mp3'"));
    // ImageMagick draws the images. 1281x721 is one pixel above the limit each way, so it tests
    // the smallest reduction.
    for (const char* size : {"4000x3000", "1281x721"})
        ASSERT_EQ(std::system(("convert -size " + std::string(size) + " xc:red '" + folder + "/" +
                               size + ".png'")
                                  .c_str()),
                  0);
    struct Case {
        const char* file;
        uint32_t width, height;
        int videoTracks, audioTracks;
    };
    // Turned, 1920x1080 becomes 1080x1920 and shrinks to 720x1280. 4000x3000 at 720 lines is 960
    // wide, and 1281x721 gives 1279.2, aligned to 1280. The 640x480 clip is not enlarged. The
    // widescreen one is shown 720 * 64 / 45 = 1024 wide, and sound alone keeps 1280x720 with no
    // video track.
    const Case cases[] = {
        {"turned.mp4", 720, 1280, 1, 0},     {"4000x3000.png", 960, 720, 1, 0},
        {"1281x721.png", 1280, 720, 1, 0},   {"small.mp4", 640, 480, 1, 0},
        {"anamorphic.mp4", 1024, 576, 1, 0}, {"tone.mp3", 1280, 720, 0, 1},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromStdString(folder + "/" + c.file);
        CKSTimeline* preview = manager->createPreviewTimeline(itemOf(path));
        ASSERT_NE(preview, nullptr) << c.file;
        EXPECT_EQ(preview->engineTimeline()->getVideoResolution().imageWidth, c.width) << c.file;
        EXPECT_EQ(preview->engineTimeline()->getVideoResolution().imageHeight, c.height) << c.file;
        EXPECT_EQ(preview->videoTrackCount(), c.videoTracks) << c.file;
        EXPECT_EQ(preview->audioTrackCount(), c.audioTracks) << c.file;
        EXPECT_EQ(preview->previewStartPosition, 0);
        EXPECT_EQ(preview->previewEndPosition(), preview->engineTimeline()->getDuration());
        if (c.videoTracks) {
            // A null clip stays null through the cast, so the check after it still catches a
            // missing clip.
            const auto* clip =
                static_cast<CKSVideoClip*>(preview->getVideoTrackByIndex(0)->getClipByIndex(0));
            ASSERT_NE(clip, nullptr);
            EXPECT_FALSE(clip->getImageMotionAnimationEnabled());
        }
    }
}

// A new throw-away timeline takes the slot's old one out of the context.
TEST_F(KSEngineManagerTest, ThrowAwayTimelinesReplaceTheirPredecessors)
{
    const QString clip = makeClip("clip.mp4", 1);
    CEkStreamingContext* context = manager->streamingContext();
    using Make = CKSTimeline* (*)(CKSEngineManager*, const QString&);
    // Lambdas without captures convert to plain function pointers, so one loop can check the three
    // slots alike.
    const Make makers[] = {
        [](CKSEngineManager* m, const QString& p) { return m->createPreviewTimeline(itemOf(p)); },
        [](CKSEngineManager* m, const QString& p) { return m->createCropTimeline(p); },
        [](CKSEngineManager* m, const QString& p) {
            return m->createAudioPreviewTimeline(itemOf(p), nullptr);
        },
    };
    for (const Make make : makers) {
        CKSTimeline* first = make(manager, clip);
        ASSERT_NE(first, nullptr);
        CEkProjTimeline* engine = nullptr;
        // This takes a reference of its own, released at the end of the loop. While it is held,
        // the second engine timeline cannot get the same address, which would defeat the
        // comparison below.
        first->getEngineTimeline(&engine);
        ASSERT_NE(engine, nullptr);
        CKSTimeline* second = make(manager, clip);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second->engineTimeline(), engine);
        EXPECT_FALSE(context->removeTimeline(engine)) << "the first is no longer registered";
        engine->release();
    }
    // The slots still hold the second timeline of each round, so these checks look at
    // replacements.
    const CKSTimeline* crop = manager->cropTimeline().data();
    EXPECT_EQ(crop->engineTimeline()->getVideoResolution().imageWidth, 1280u);
    EXPECT_EQ(crop->videoTrackCount(), 1);
    EXPECT_EQ(manager->audioPreviewTimeline()->audioTrackCount(), 1);
}

TEST_F(KSEngineManagerTest, BadInputGivesNeutralAnswers)
{
    KSDebugCapture capture;
    const QString junk = QString::fromStdString(folder + "/junk.mp4");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a media file");
    file.close();
    EXPECT_EQ(manager->createPreviewTimeline(itemOf(junk)), nullptr);
    // Qt's debug stream may print a string with or without quotes, so both forms are accepted.
    EXPECT_TRUE(KSDebugCapture::lines().contains("file is not supported: \"" + junk + "\"") ||
                KSDebugCapture::lines().contains("file is not supported: " + junk))
        << KSDebugCapture::lines().join('\n').toStdString();

    EXPECT_EQ(manager->installAssetPackage("", 0), "");
    EXPECT_EQ(manager->installAssetPackage(junk, 0), "");
    // Most of these calls answer false, null, 0 or an empty string; this one gives an error code,
    // so callers compare it with 0 for success.
    EXPECT_EQ(manager->setStreamingContextCallback(nullptr), EkErrInvalidArg);
    EXPECT_FALSE(manager->removeTimeline(nullptr));
    EXPECT_FALSE(manager->seekTimeline(nullptr, 0, 1, 0));
    EXPECT_FALSE(manager->playbackTimeline(nullptr, 0, kSecond, 1, 0, 0));
    EXPECT_FALSE(manager->compileTimeline(nullptr, 0, kSecond, "out.mp4", 720, {}, 0));
    EXPECT_FALSE(manager->connectTimelineWithLiveWindow(nullptr, nullptr));
    EXPECT_TRUE(manager->grabImageFromTimeline(nullptr, 0, 1, 1, 0).isNull());
    EXPECT_EQ(manager->getTimelineCurrentPosition(nullptr), 0);

    // A timeline taken out of the context answers as a missing one.
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_TRUE(manager->removeTimeline(timeline));
    // The application's object outlives the removal and merely loses its engine timeline, so
    // pointers to it stay usable and later calls must cope with the null inside.
    EXPECT_EQ(timeline->engineTimeline(), nullptr);
    EXPECT_FALSE(manager->removeTimeline(timeline));
    EXPECT_TRUE(manager->grabImageFromTimeline(timeline, 0, 1, 1, 0).isNull());
    EXPECT_FALSE(manager->seekTimeline(timeline, 0, 0, 0));
}

// New captions take the description without fades.
TEST_F(KSEngineManagerTest, InstallsPackagesThroughTheContextsManager)
{
    const std::string id = "0badcafe-1234-4abc-8def-000000000075";
    const QString package = QString::fromStdString(EkMakeVideoFxPackage(folder, id));
    EXPECT_EQ(manager->installAssetPackage(package, 0), QString::fromStdString(id));
    // Installing it again answers the id it already has.
    EXPECT_EQ(manager->installAssetPackage(package, 0), QString::fromStdString(id));
    // A package of another type than asked is refused.
    EXPECT_EQ(manager->installAssetPackage(package, 2), "");
}

TEST_F(KSEngineManagerTest, CaptionsStartWithoutFades)
{
    CEkFile resource(CEkString(":/appfx/storyboard/no-fade-caption.xml"));
    ASSERT_TRUE(resource.open(CEkFile::ReadOnly));
    // The comparison is with the whole text of the resource, so any change to the description on
    // its way into the context shows up.
    const CEkString expected = CEkString::fromUtf8(resource.readAll());
    EXPECT_EQ(manager->streamingContext()->getPrivate()->defaultCaptionDescription(), expected);
}

// A frame grabbed at 2 s is the source's frame; an export at 720 lines is
// as long as the timeline.
TEST_F(KSEngineManagerTest, GrabsAndExportsTheTimeline)
{
    const QString clip = makeClip("clip.mp4", 4);
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(clip), nullptr);

    const QImage grabbed = manager->grabImageFromTimeline(timeline, 2 * kSecond, 1, 1, 0);
    // The grabbed image has the timeline's size, which the reference must share for a comparison
    // pixel by pixel.
    ASSERT_EQ(grabbed.size(), QSize(1280, 720));
    const std::string reference = folder + "/reference.y";
    // Raw grey output is one byte for each pixel without a header, so the file can be compared
    // directly as a luma plane.
    ASSERT_TRUE(KSRunFfmpeg("-ss 2 -i '" + clip.toStdString() +
                            "' -frames:v 1 -pix_fmt gray -f rawvideo '" + reference + "'"));
    EXPECT_GE(EkLumaPsnr(EkBt709Luma(grabbed), EkFileBytes(reference)), 30.0);

    struct Completion : KSStateRecorder {
        void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString&,
                                int32_t) override
        {
            result = code;
            done = true;
        }
        // Starts at -1, so the check for 0 passes only when the callback has stored a success.
        int32_t result = -1;
        bool done = false;
    } completion;
    ASSERT_EQ(manager->setStreamingContextCallback(&completion), 0);
    const std::string output = folder + "/out.mp4";
    ASSERT_TRUE(manager->compileTimeline(timeline, 0, timeline->getDuration(),
                                         QString::fromStdString(output), 720, {}, 0x800));
    // The wait keeps processing events for up to two minutes, so a completion delivered through
    // the event loop can arrive.
    ASSERT_TRUE(EkProcessEventsUntil([&] { return completion.done; }, 120000));
    EXPECT_EQ(completion.result, 0);
    auto fields = EkProbeFields(output);
    EXPECT_EQ(fields["streams.stream.0.width"], "1280");
    EXPECT_EQ(fields["streams.stream.0.height"], "720");
    // The tolerance is one frame at 25 fps, 0.04 s.
    EXPECT_NEAR(std::stod(fields["format.duration"]), double(timeline->getDuration()) / kSecond,
                0.04);
}

// Each 30 fps output frame shows the 25 fps source frame of its time, also
// where the two start together (every sixth output frame: 0.2 s, 0.4 s, ...,
// 1 s), which once showed the source frame before. Source frame n has the
// grey level 36 + 4n, so the exported grey rises by a step exactly where the
// source frame changes: between output frames 5 and 6, not 6 and 7.
TEST_F(KSEngineManagerTest, ExportedFramesShowTheSourceFrameOfTheirTime)
{
    const std::string clip = folder + "/numbered.mp4";
    // Two seconds make 50 frames with greys from 36 to 36 + 4 * 49 = 232, which stay within the
    // video range of 16 to 235. A quantizer of 0 makes x264 lossless, so the steps reach the
    // timeline exact.
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i color=c=black:s=320x180:r=25:d=2,"
                            "geq=lum='36+4*N':cb=128:cr=128 -c:v libx264 -qp 0 -pix_fmt yuv420p '" +
                            clip + "'"));
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(QString::fromStdString(clip)), nullptr);
    const std::string output = folder + "/out.mp4";
    // At 30 fps, as the export dialog asks by default.
    const EkVariantMap thirtyFps = {{CEkString("fps-num"), CEkVariant(30)},
                                    {CEkString("fps-den"), CEkVariant(1)}};
    ASSERT_TRUE(KSExportTimeline(manager, timeline, output, 360, 0, -1, thirtyFps));

    const std::string greys = folder + "/out.y";
    // Here 16:9 is a size in pixels, not a ratio: each frame shrinks to 144 bytes, which evens out
    // coding noise before the mean is taken.
    ASSERT_TRUE(KSRunFfmpeg("-i '" + output + "' -vf scale=16:9 -pix_fmt gray -f rawvideo '" +
                            greys + "'"));
    const std::string bytes = EkFileBytes(greys);
    constexpr size_t kFrameBytes = 16 * 9;
    // Two seconds at 30 fps are 60 frames, or 8640 bytes. A missing or extra frame would shift the
    // comparisons below, so the test stops here.
    ASSERT_EQ(bytes.size(), 60 * kFrameBytes);
    std::vector<double> means;
    for (size_t at = 0; at < bytes.size(); at += kFrameBytes) {
        double sum = 0;
        // char may be signed, and without the cast greys above 127 would count as negative.
        for (size_t i = 0; i < kFrameBytes; ++i)
            sum += uint8_t(bytes[at + i]);
        means.push_back(sum / kFrameBytes);
    }
    // A repeated source frame comes out the same within a grey level; a new
    // one about 4.7 levels brighter (the export's full range), at least 2
    // after its encoding.
    ASSERT_GT((means.back() - means.front()) / 49, 4.0);
    constexpr double kSameGrey = 1.0;
    for (int frame = 1; frame < 60; ++frame) {
        // Whole-number division gives the source frame of an output frame: 5 gives 4, while 6 and
        // 7 both give 5. So the grey must rise at frame 6 and stay at 7.
        const bool sourceChanges = frame * 25 / 30 != (frame - 1) * 25 / 30;
        EXPECT_EQ(means[size_t(frame)] - means[size_t(frame - 1)] > kSameGrey, sourceChanges)
            << "output frame " << frame << " at " << frame / 30.0 << " s: grey "
            << means[size_t(frame - 1)] << " -> " << means[size_t(frame)];
    }
}

// A clip carrying many edits at once (a speed curve, crop, transform,
// filter, colour adjustment and fade, transitions on both sides, split, with
// a freeze frame in its second part) exports as the preview shows it, and
// the preview still answers after the export.
TEST_F(KSEngineManagerTest, ExportedCombinedEditsShowWhatThePreviewShows)
{
    const QString source = makeClip("clip.mp4", 10, "320x240");
    CKSTimeline* timeline = manager->createDefaultTimeline();
    CKSVideoTrack* track = timeline->appendVideoTrack();
    ASSERT_NE(track->appendClipWithTrim(source, 0, 3 * kSecond), nullptr);
    // The edited clip takes 6 s from the middle of the source, so there is material before and
    // after it for the transitions on both sides.
    auto* edited =
        static_cast<CKSVideoClip*>(track->appendClipWithTrim(source, 3 * kSecond, 9 * kSecond));
    ASSERT_NE(track->appendClipWithTrim(source, 0, 3 * kSecond), nullptr);
    ASSERT_TRUE(edited->changeCurvesVariableSpeed(
        "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)"
        "(1.3333333333333333,2)(2,1)(1.6666666666666667,1)(2,1)",
        true));
    edited->setCropTransform(QPointF(0.1, -0.2), 1.25f);
    ASSERT_NE(edited->appendBuiltinFx("Mosaic"), nullptr);
    edited->getFxByIndex(0)->setFloatVal("Unit Size", 0.02);
    ASSERT_NE(edited->appendBuiltinRawFx("BasicImageAdjust"), nullptr);
    edited->getRawFxByIndex(0)->setFloatVal("Brightness", 0.3);
    edited->setPositionerEnabled(true);
    CKSVideoClipFilter* positioner = edited->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    positioner->setFloatVal("Scale X", 0.75);
    positioner->setFloatVal("Scale Y", 0.75);
    positioner->setFloatVal("Trans X", 100);
    positioner->setFloatVal("Rotation", 10);
    edited->setFadeInDuration(kSecond / 2);
    // Transition 0 joins clips 0 and 1, and transition 1 joins clips 1 and 2. They are set before
    // the split, which renumbers the clips that follow.
    ASSERT_NE(track->setBuiltinTransition(0, "Fade"), nullptr);
    ASSERT_NE(track->setBuiltinTransition(1, "Fade"), nullptr);
    // Cuts the edited clip 1 s after its in point. It comes after all the other edits, so both
    // parts must carry them on.
    ASSERT_TRUE(track->splitClip(1, edited->getInPoint() + kSecond));
    // Clip 2 is now the second part of the split, no longer the plain clip that closed the track.
    ASSERT_TRUE(
        track->insertFreezeFrameClip(2, track->getClipByIndex(2)->getInPoint() + kSecond / 2));

    const std::string output = folder + "/out.mp4";
    ASSERT_TRUE(KSExportTimeline(manager, timeline, output, 720));
    // Frames of the 25 fps export, through every clip and cut; the frame
    // after the one asked for scores below 29 dB.
    for (int frame = 5; frame * 40000 < timeline->getDuration(); frame += 17) {
        const int64_t at = frame * 40000;
        const QImage preview = manager->grabImageFromTimeline(timeline, at, 1, 1, 0);
        ASSERT_EQ(preview.size(), QSize(1280, 720)) << at;
        const std::string exported = folder + "/frame.y";
        // The comma inside eq() is escaped because ffmpeg would otherwise read it as the start of
        // another filter.
        ASSERT_TRUE(KSRunFfmpeg("-i '" + output + "' -vf 'select=eq(n\\," + std::to_string(frame) +
                                ")' -frames:v 1 -pix_fmt gray -f rawvideo '" + exported + "'"));
        // The limit of 35 dB lies above what a neighbouring frame scores, so an export that is one
        // frame off fails as well as one that looks wrong.
        EXPECT_GE(EkLumaPsnr(EkBt709Luma(preview), EkFileBytes(exported)), 35.0) << at;
    }
}

// Playback stops a running playback first, not a seek.
TEST_F(KSEngineManagerPlaybackTest, PlaybackStopsARunningPlaybackFirst)
{
    const QString clip = makeClip("clip.mp4", 10);
    CKSTimeline* timeline = manager->createDefaultTimeline();
    ASSERT_NE(timeline->appendVideoTrack()->appendClip(clip), nullptr);
    ASSERT_TRUE(manager->connectTimelineWithLiveWindow(timeline, liveWindow.widget()));
    KSStateRecorder reports;
    ASSERT_EQ(manager->setStreamingContextCallback(&reports), 0);

    ASSERT_TRUE(manager->seekTimeline(timeline, kSecond, 0, 0));
    // The manager reports 4 while seeking, 3 while playing and 0 when stopped. The test needs the
    // seek still in force here, or the next call would not start from one.
    ASSERT_EQ(manager->getStreamingEngineState(), 4);
    reports.states.clear();
    ASSERT_TRUE(manager->playbackTimeline(timeline, 0, 10 * kSecond, 0, 0, 0));
    // No events are processed between the call and this check, so the change has to be reported
    // within the call itself.
    EXPECT_EQ(reports.states, std::vector<uint32_t>{3}) << "no stop during a seek";

    ASSERT_EQ(manager->getStreamingEngineState(), 3);
    reports.states.clear();
    ASSERT_TRUE(manager->playbackTimeline(timeline, 0, 10 * kSecond, 0, 0, 0));
    // The 0 must come before the 3: the running playback ends before the new one starts.
    EXPECT_EQ(reports.states, (std::vector<uint32_t>{0, 3})) << "stopped first";
    manager->stop(0);
    EXPECT_EQ(manager->getStreamingEngineState(), 0);
}

// The destructor removes the four timelines and closes the context; the
// next instance starts with a fresh one.
TEST_F(KSEngineManagerTest, DestructionClosesTheContext)
{
    const QString clip = makeClip("clip.mp4", 1);
    manager->createDefaultTimeline();
    manager->createPreviewTimeline(itemOf(clip));
    manager->createCropTimeline(clip);
    manager->createAudioPreviewTimeline(itemOf(clip), nullptr);
    // These shared pointers keep the four timeline objects alive after the manager is gone, so
    // their state can still be examined.
    QSharedPointer<CKSTimeline> timelines[] = {manager->currentTimeline, manager->previewTimeline,
                                               manager->cropTimeline(),
                                               manager->audioPreviewTimeline()};
    delete manager;
    // Each object is still there but has lost its engine timeline, which shows that it was removed
    // from the context and not just forgotten.
    for (const QSharedPointer<CKSTimeline>& timeline : timelines)
        EXPECT_EQ(timeline->engineTimeline(), nullptr);
    EXPECT_EQ(CEkStreamingContext::getInstance(), nullptr);
    // The fixture's member pointed to the deleted instance. It has to hold a live one again, both
    // for the checks below and for the fixture's own end.
    manager = CKSEngineManager::getInstance();
    ASSERT_NE(manager->streamingContext(), nullptr);
    EXPECT_EQ(CEkStreamingContext::getInstance(), manager->streamingContext());
    EXPECT_NE(manager->createDefaultTimeline(), nullptr);
}
