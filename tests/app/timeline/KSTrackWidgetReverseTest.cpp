// Reversing clips on a track row through the real media file convertor, with
// media made by the ffmpeg tool and checked against its own reverse filter.
#include "app/player/dialogs/KSReverseDialog.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSFileConvertorGetter.h"
#include "app/timeline/KSReverseOptions.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkTestProcess.h"
#include "tests/support/EkTestTimes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {
// One frame of the reversed copy, which runs at 30 frames per second.
constexpr int64_t kFrame = kSecond / 30 + 1;

// A callback that ignores everything, for counting the convertor's tasks.
class KSIgnoringGetter : public CEkFileConvertGetter {
public:
    // The three callbacks stay empty because nextTaskId wants just the id that convertMediaFile
    // returns, not the outcome of the task.
    void onConvertProgress(int64_t, float) override {}
    void onConvertFinished(int64_t, const CEkString&, const CEkString&, int32_t) override {}
    void onMuteInterval(int64_t, int64_t, int64_t) override {}
};

// The tests rely on reverseCurrentClip running an event loop until its dialog closes: timers
// started beforehand fire inside the call, and these read the progress labels, press cancel or
// delete the row. What the call did is therefore checked after it returns, on the model clip and
// on the copy in the draft folder.
class KSTrackWidgetReverseTest : public KSTrackWidgetFixture {
protected:
    // The main row over one clip of the file trimmed to [trimIn, trimOut],
    // made the current clip.
    CKSClip* currentClipOf(const QString& path, int64_t trimIn, int64_t trimOut)
    {
        mainTrack = timeline->appendVideoTrack();
        CKSClip* clip = mainTrack->appendClipWithTrim(path, trimIn, trimOut);
        row = addRow(Main, mainTrack);
        row->rebuildClipWidgets();
        // reverseCurrentClip takes no argument and works on the class-wide current clip, so that
        // has to be set from the widgets the rebuild has just made.
        CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
        return clip;
    }
    // Looked up anew on each call, so that checks after a reversal or an undo step do not rest on
    // a clip pointer taken before it.
    CKSClip* modelClip() const { return mainTrack->getClipByIndex(0); }

    // The id the convertor gives its next task: one more than the tasks it
    // was given so far.
    int64_t nextTaskId()
    {
        // Asking uses up an id: a real task is started for a file the tests do not make, its id is
        // kept and the task is cancelled. With one conversion behind it the call returns 2, and a
        // second call would count the first one too. It belongs at the end of a test, also because
        // cancelAllTasks stops whatever else is running.
        CEkMediaFileConvertor* convertor = manager->mediaFileConvertor();
        EkCountedPtr<KSIgnoringGetter> getter(new KSIgnoringGetter);
        const int64_t id = convertor->convertMediaFile(
            getter.get(), CEkString::fromQString(folderPath("none.mp4")),
            CEkString::fromQString(folderPath("none_out.mp4")), 0, kSecond, true, {});
        convertor->cancelAllTasks();
        return id;
    }

    QString folderPath(const QString& name) const
    {
        return QString::fromStdString(folder) + "/" + name;
    }

    // Runs the action every 10 ms while the row's reverse dialog is open.
    void whileDialogOpen(std::function<void(CKSReverseDialog*)> action)
    {
        // The list owns the timer, so it goes when TearDown resets the list. The actions capture
        // locals of the test body by reference and must not run after that.
        auto* timer = new QTimer(list.get());
        QObject::connect(timer, &QTimer::timeout, [this, action] {
            // The row is read at each tick rather than captured, so the timer follows a test that
            // replaces its row and does nothing once the row is deleted. The dialog is found as a
            // child of the row.
            if (row)
                if (auto* dialog = row->findChild<CKSReverseDialog*>())
                    if (dialog->isVisible())
                        action(dialog);
        });
        timer->start(10);
    }

    // Waits with the event loop running.
    static void spin(int milliseconds)
    {
        // The condition is never true, so this runs for the whole time given instead of stopping
        // early.
        EkProcessEventsUntil([] { return false; }, milliseconds);
    }

    // Turns null by itself when the row is deleted, which the dialog timer checks before each use
    // and the deletion test asserts.
    QPointer<CKSTrackWidget> row;
};

double probedSeconds(const QString& path)
{
    // The leading zero keeps std::stod from throwing when the command prints nothing: empty output
    // reads as 0, while "10.0" becomes "010.0" and still reads as 10.
    return std::stod("0" + EkReadCommandOutput("ffprobe -v error -show_entries format=duration "
                                               "-of csv=p=0 '" +
                                               path.toStdString() + "'"));
}

} // namespace

TEST(KSReverseOptionsTest, HeightFollowsTheDisplayedShape)
{
    struct Case {
        int width, height, rotation, expected;
    };
    // Rotations 1 and 3 swap the sides: 1920 x 1080 is then shown as 1080 x 1920, taller than
    // wide, and gets 1280, while 720 x 1280 is shown as 1280 x 720 and gets 720. Rotation 2 leaves
    // the shape alone. A square and an unknown 0 x 0 size count as not upright and get 720.
    const Case cases[] = {
        {1280, 720, 0, 720},   {720, 720, 0, 720},   {1080, 1920, 0, 1280}, {1920, 1080, 1, 1280},
        {1920, 1080, 3, 1280}, {1920, 1080, 2, 720}, {720, 1280, 1, 720},   {0, 0, 0, 720},
    };
    for (const Case& c : cases) {
        SEkAVFileInfo info;
        info.videoStreamInfo.width = c.width;
        info.videoStreamInfo.height = c.height;
        info.videoStreamInfo.displayRotation = c.rotation;
        const EkVariantMap options = KSReverseConversionOptions(info);
        EXPECT_EQ(options.at("convert_custom_video_height").toInt(), c.expected)
            << c.width << "x" << c.height << " rotation " << c.rotation;
        EXPECT_TRUE(options.at("convert_reverse_cache_audio_stream").toBool());
        EXPECT_EQ(options.at("convert_custom_frame_rate").toInt(), 30);
    }
}

TEST_F(KSTrackWidgetReverseTest, ReversedCopyOnceThenSwitchesBetweenTheFiles)
{
    const QString source = makeClip("clip.mp4", 10, "320x240");
    CKSClip* clip = currentClipOf(source, 2 * kSecond, 5 * kSecond);
    QSet<QString> labels;
    // Gathers the distinct progress texts seen while the dialog is open. The count checked below
    // then proves that the percentage moved on in several steps.
    whileDialogOpen([&](CKSReverseDialog* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().startsWith("Clip is being reversed..."))
                labels << label->text();
    });

    ASSERT_TRUE(row->reverseCurrentClip());
    clip = modelClip();
    const QString reversed = clip->reversedPath.toQString();
    EXPECT_EQ(clip->currentPath.toQString(), reversed);
    EXPECT_EQ(clip->originalPath.toQString(), source);
    EXPECT_EQ(QFileInfo(reversed).absolutePath(), KSDraftFolderPath(manager->draftId));
    EXPECT_TRUE(reversed.endsWith(".mp4"));
    // The copy covers the whole 10 s file, not just the 3 s the clip uses, so positions can be
    // mapped between the two files.
    EXPECT_NEAR(probedSeconds(reversed), 10.0, 1.0 / 25);
    // A moment t of the source lies at 10 s - t in the copy, so the two ends change places: the
    // trim out of 5 s becomes the trim in at 10 - 5 = 5 s, and the trim in of 2 s becomes the trim
    // out at 10 - 2 = 8 s.
    EXPECT_NEAR(clip->getTrimIn(), 5 * kSecond, kFrame);
    EXPECT_NEAR(clip->getTrimOut(), 8 * kSecond, kFrame);
    EXPECT_GE(labels.size(), 3) << QStringList(labels.values()).join(", ").toStdString();
    EXPECT_EQ(row->findChild<CKSReverseDialog*>(), nullptr);

    // The first frame of the copy is the last of the source, as ffmpeg's own
    // reverse filter gives it.
    const std::string reference = folder + "/reference.png";
    const std::string ours = folder + "/ours.png";
    // Scaling to a height of 720 turns 320 x 240 into 960 x 720. The frame of the copy is brought
    // to the same size below, since the psnr filter needs two pictures of equal dimensions.
    ASSERT_TRUE(KSRunFfmpeg("-i '" + source.toStdString() + "' -vf reverse,scale=-2:720 " +
                            "-frames:v 1 '" + reference + "'"));
    ASSERT_TRUE(KSRunFfmpeg("-i '" + reversed.toStdString() + "' -vf scale=960:720 -frames:v 1 '" +
                            ours + "'"));
    // ffmpeg prints the psnr summary to stderr, hence the redirection before grep. If no average
    // is found, the zero put in front below makes the value 0, and the check fails instead of
    // throwing.
    const std::string psnr = EkReadCommandOutput(
        "ffmpeg -nostdin -i '" + ours + "' -i '" + reference +
        "' -lavfi psnr -f null - 2>&1 | grep -o 'average:[0-9.a-z]*' | cut -d: -f2");
    EXPECT_GE(std::stod("0" + psnr), 30.0) << psnr;

    // Back and forth without converting again.
    const int64_t tasksSoFar = 1;
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
    ASSERT_TRUE(row->reverseCurrentClip());
    clip = modelClip();
    EXPECT_EQ(clip->currentPath.toQString(), source);
    EXPECT_EQ(clip->reversedPath.toQString(), reversed);
    // Each switch maps the trims once more and may shift them by a frame, so the tolerance grows
    // with the switches: one frame after the first, two here, three after the next.
    EXPECT_NEAR(clip->getTrimIn(), 2 * kSecond, 2 * kFrame);
    EXPECT_NEAR(clip->getTrimOut(), 5 * kSecond, 2 * kFrame);
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
    ASSERT_TRUE(row->reverseCurrentClip());
    clip = modelClip();
    EXPECT_EQ(clip->currentPath.toQString(), reversed);
    EXPECT_NEAR(clip->getTrimIn(), 5 * kSecond, 3 * kFrame);
    EXPECT_EQ(nextTaskId(), tasksSoFar + 1);
}

// Undo and redo rebuild the clip from a document that names only the file it
// plays: reversing it then still switches to the copy made before.
TEST_F(KSTrackWidgetReverseTest, UndoAndRedoKeepTheOneReversedCopy)
{
    const QString source = makeClip("clip.mp4", 10, "320x240");
    currentClipOf(source, 2 * kSecond, 5 * kSecond);
    // Saved before the reversal so that undo has a state to return to in which the clip plays the
    // source.
    manager->saveCurrentOperator("addClip");
    ASSERT_TRUE(row->reverseCurrentClip());
    const QString reversed = modelClip()->reversedPath.toQString();
    manager->saveCurrentOperator("reverseClip");

    // The rows go with the tracks a step replaces, as the timeline panel
    // rebuilds them.
    const auto reverseAfter = [&](QString (CKSEngineManager::*step)()) {
        // The lambda reverses the clip but saves no step of its own, so the redo that follows the
        // undo is still available.
        delete row.data();
        // Through std::invoke: gcc 12 with -fsanitize=address,vptr at -O1
        // reports a stack underflow on `(manager->*step)()` in this lambda.
        EXPECT_FALSE(std::invoke(step, manager).isEmpty());
        // The step has replaced the tracks, so the old mainTrack pointer must not be used again.
        // The main track is at index 1, where currentClipOf appended it.
        mainTrack = timeline->getVideoTrackByIndex(1);
        row = addRow(Main, mainTrack);
        row->rebuildClipWidgets();
        CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(0));
        EXPECT_TRUE(row->reverseCurrentClip());
        return modelClip()->currentPath.toQString();
    };
    // After undo the clip plays the source, so reversing it leads to the copy. After redo it plays
    // the copy, so reversing it leads back to the source.
    EXPECT_EQ(reverseAfter(&CKSEngineManager::undo), reversed);
    EXPECT_EQ(reverseAfter(&CKSEngineManager::redo), source);

    // The source lies in the test's own folder, so the draft folder should hold a single mp4.
    // Comparing the joined names catches both a second copy and one that replaced the first under
    // another name.
    const QStringList copies =
        QDir(KSDraftFolderPath(manager->draftId)).entryList({"*.mp4"}, QDir::Files);
    EXPECT_EQ(copies.join(", ").toStdString(), QFileInfo(reversed).fileName().toStdString());
    EXPECT_EQ(nextTaskId(), 2) << "one conversion in all";
}

TEST_F(KSTrackWidgetReverseTest, CancelKeepsTheOriginalAndIgnoresTheLateEnd)
{
    const QString source = makeClip("clip.mp4", 10, "320x240");
    currentClipOf(source, 2 * kSecond, 5 * kSecond);
    whileDialogOpen([](CKSReverseDialog* dialog) { dialog->on_cancelClicked(); });

    EXPECT_FALSE(row->reverseCurrentClip());
    // Cancelling makes the reversal return false as a failure does; reverseFailed is what tells
    // the two apart.
    EXPECT_FALSE(row->reverseFailed());
    // The cancelled task (the convertor's first) ending well after all,
    // reported from a worker thread as the convertor does.
    EkCountedPtr<CKSFileConvertorGetter> getter(new CKSFileConvertorGetter(row));
    std::thread([&] { getter->notifyFinished(1, 0); }).join();
    // Gives anything the worker thread queued for this thread time to arrive. Without the wait the
    // checks below could pass before the late end was handled.
    spin(1000);
    CKSClip* clip = modelClip();
    EXPECT_EQ(clip->currentPath.toQString(), source);
    EXPECT_TRUE(clip->reversedPath.isEmpty());
    EXPECT_EQ(clip->getTrimIn(), 2 * kSecond);
    EXPECT_EQ(clip->getTrimOut(), 5 * kSecond);
    EXPECT_EQ(row->findChild<CKSReverseDialog*>(), nullptr);
}

TEST_F(KSTrackWidgetReverseTest, FailedConversionClosesTheDialogAndSaysSo)
{
    // Probed while whole, then spoilt: the convertor itself cannot read it.
    const QString source = makeClip("clip.mp4", 4, "320x240");
    currentClipOf(source, 0, 2 * kSecond);
    QFile spoilt(source);
    ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoilt.write(QByteArray(4096, 'x'));
    spoilt.close();
    // If a failed conversion left the dialog open, reverseCurrentClip would not return and the
    // test would hang. After 60 s this cancels the dialog, and as a single-shot timer it is then
    // no longer active, which is how the test notices.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        if (auto* dialog = row->findChild<CKSReverseDialog*>())
            dialog->on_cancelClicked();
    });
    watchdog.start(60000);

    EXPECT_FALSE(row->reverseCurrentClip());
    EXPECT_TRUE(watchdog.isActive()) << "the dialog stayed open until cancelled";
    EXPECT_TRUE(row->reverseFailed());
    EXPECT_EQ(modelClip()->currentPath.toQString(), source);
    EXPECT_EQ(row->findChild<CKSReverseDialog*>(), nullptr);
    // The message is looked for in all top-level windows, since it is not expected inside the row.
    bool toastShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        for (QLabel* label : widget->findChildren<QLabel*>("ptextlabel"))
            toastShown = toastShown || label->text() == "Failed to reverse the clip!";
    EXPECT_TRUE(toastShown);
}

TEST_F(KSTrackWidgetReverseTest, ImagesSoundAndMissingFilesAreNotReversed)
{
    const std::string image = folder + "/still.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240 -frames:v 1 '" + image + "'"));
    CKSClip* still = currentClipOf(QString::fromStdString(image), 0, 2 * kSecond);
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(row->reverseCurrentClip());
    EXPECT_FALSE(row->reverseFailed());

    const QString gone = makeClip("gone.mp4", 2, "320x240");
    // The file must exist while the clip is appended, so that the track takes it, and is removed
    // only afterwards. The still image is clip 0 of this track, which makes this one clip 1.
    CKSClip* missing = mainTrack->appendClipWithTrim(gone, 0, kSecond);
    ASSERT_NE(missing, nullptr);
    row->rebuildClipWidgets();
    ASSERT_TRUE(QFile::remove(gone));
    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(1));
    EXPECT_FALSE(row->reverseCurrentClip());

    const std::string sound = folder + "/tone.m4a";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 -c:a aac '" + sound + "'"));
    CKSAudioTrack* audioTrack = timeline->appendAudioTrack();
    ASSERT_NE(audioTrack->appendClip(QString::fromStdString(sound)), nullptr);
    CKSTrackWidget* audioRow = addRow(Audio, audioTrack);
    audioRow->rebuildClipWidgets();
    CKSTrackWidget::setCurClipWidget(audioRow->clipWidgetAt(0));
    EXPECT_FALSE(audioRow->reverseCurrentClip());

    EXPECT_EQ(nextTaskId(), 1) << "no conversion was started";
}

TEST_F(KSTrackWidgetReverseTest, RowDeletedDuringTheConversionIsNeverTouched)
{
    const QString source = makeClip("clip.mp4", 10, "320x240");
    currentClipOf(source, 0, 4 * kSecond);
    int progressSeen = 0;
    // Waits for a label beyond 0%, so that the row is deleted while the conversion is really under
    // way and not before it has begun.
    whileDialogOpen([&](CKSReverseDialog* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text() != "Clip is being reversed...0%" &&
                label->text().startsWith("Clip is being reversed..."))
                ++progressSeen;
        if (progressSeen > 0)
            delete row.data();
    });

    // A plain pointer is kept because the row member turns null during the call. The timer deletes
    // the object while its own reverseCurrentClip is still running, so that method has to return
    // without touching its members again. The getter is built first, while the row still exists.
    CKSTrackWidget* doomed = row;
    EkCountedPtr<CKSFileConvertorGetter> getter(new CKSFileConvertorGetter(doomed));
    EXPECT_FALSE(doomed->reverseCurrentClip());
    EXPECT_TRUE(row.isNull());
    // Reports progress, then an end with a zero and one with a nonzero result, so that each way of
    // reporting meets the deleted row.
    std::thread([&] {
        getter->notifyProgress(1, 0.5f);
        getter->notifyFinished(1, 0);
        getter->notifyFinished(1, 5);
    }).join();
    // The conversion goes on and reports to nobody.
    spin(1500);
    // The row's deletion does not stop the conversion, so it is cancelled here, and the short wait
    // lets its last reports arrive before the fixture is torn down.
    manager->mediaFileConvertor()->cancelAllTasks();
    spin(300);
    EXPECT_EQ(modelClip()->currentPath.toQString(), source);
}

namespace {

// The mean difference of the grey levels of two pictures, both first brought
// to 64 x 48 pixels, from 0 to 255.
double meanGreyDifference(const QImage& a, const QImage& b)
{
    // Equal sizes let the pixels be compared one by one, and Grayscale8 holds one byte per pixel,
    // so a byte of a scan line is the grey level itself. Scaling down also evens out small coding
    // differences.
    const QImage small = a.scaled(64, 48).convertToFormat(QImage::Format_Grayscale8);
    const QImage other = b.scaled(64, 48).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            sum += std::abs(int(small.constScanLine(y)[x]) - int(other.constScanLine(y)[x]));
    return sum / (64 * 48);
}

} // namespace

// A freeze clip reversed goes on showing the frame it froze: its frame
// position moves into the other file with its trims, both ways. The file
// brightens steadily, 25 grey levels a second, so another moment shows as
// another grey.
TEST_F(KSTrackWidgetReverseTest, AFreezeClipKeepsItsFrameBothWays)
{
    // The brightness runs from 0 to about 250 over the 10 s. The moments at 3 s and 7 s are thus
    // some 100 levels apart, far more than the limits below allow.
    const std::string ramp = folder + "/ramp.mp4";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i color=c=black:s=320x240:r=25:d=10 -f lavfi -i sine=d=10 "
                            "-vf geq=lum='T*25':cb=128:cr=128 -c:v libx264 -pix_fmt yuv420p "
                            "-c:a aac '" +
                            ramp + "'"));
    const QString source = QString::fromStdString(ramp);
    currentClipOf(source, 0, 10 * kSecond);
    ASSERT_TRUE(mainTrack->insertFreezeFrameClip(0, 3 * kSecond));
    row->rebuildClipWidgets();
    // Inserting at 3 s splits the one clip, which leaves the frozen clip at index 1 between the
    // two parts. It is fetched anew at each use, across both reversals.
    const auto frozen = [&] { return static_cast<CKSVideoClip*>(mainTrack->getClipByIndex(1)); };
    ASSERT_TRUE(frozen()->isClipFreezeFrameEnabled());
    // Taken 2 s into the clip rather than at its start, so that a clip which had gone back to
    // playing would show another moment. The same timeline position is grabbed all three times.
    const int64_t inside = frozen()->getInPoint() + 2 * kSecond;
    const QImage before = manager->grabImageFromTimeline(timeline, inside, 1, 1, 0);
    ASSERT_FALSE(before.isNull());

    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(1));
    ASSERT_TRUE(row->reverseCurrentClip());
    EXPECT_EQ(frozen()->currentPath, frozen()->reversedPath);
    EXPECT_TRUE(frozen()->isClipFreezeFrameEnabled());
    // The frozen moment is mirrored like the trims: 3 s of the 10 s source is 10 - 3 = 7 s in the
    // copy.
    EXPECT_NEAR(frozen()->getFreezeFramePosition(), 7 * kSecond, kFrame);
    const QImage reversed = manager->grabImageFromTimeline(timeline, inside, 1, 1, 0);
    ASSERT_FALSE(reversed.isNull());
    // The copy is scaled and encoded again, so some difference is allowed. At 25 levels a second,
    // 5 levels are about 0.2 s of the ramp.
    EXPECT_LT(meanGreyDifference(before, reversed), 5.0);

    CKSTrackWidget::setCurClipWidget(row->clipWidgetAt(1));
    ASSERT_TRUE(row->reverseCurrentClip());
    EXPECT_EQ(frozen()->currentPath.toQString(), source);
    EXPECT_NEAR(frozen()->getFreezeFramePosition(), 3 * kSecond, 2 * kFrame);
    const QImage back = manager->grabImageFromTimeline(timeline, inside, 1, 1, 0);
    // The clip plays the source again, so the limit is tighter: 2 levels are about 0.08 s, or two
    // frames at 25 frames per second.
    EXPECT_LT(meanGreyDifference(before, back), 2.0);
}
