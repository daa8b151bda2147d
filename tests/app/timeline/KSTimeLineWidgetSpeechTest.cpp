// Captions from speech on the timeline panel: the identify helper over the
// real media file convertor, driven by a scripted recogniser for timing and
// errors and once by pocketsphinx on real speech.
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/player/dialogs/KSWaitingDialog.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/app/player/speech/KSScriptedRecognizer.h"
#include "tests/app/timeline/KSTimeLinePanelFixture.h"
#include "tests/support/EkEventLoopWait.h"

#include <QLabel>
#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr char kTestData[] = "/usr/share/pocketsphinx/test/data";

class KSTimeLineWidgetSpeechTest : public KSTimeLinePanelFixture {
protected:
    void SetUp() override
    {
        KSTimeLinePanelFixture::SetUp();
        recognizer = std::make_shared<KSScriptedRecognizer>();
        // "hello" at 1500 ms and "world" at 2300 ms of the clip's sound.
        recognizer->answer = [](int, const QByteArray&) {
            return std::string(R"({"sn":1,"ls":true,"ws":[{"bg":150,"cw":[{"sc":1,"w":"hello"}]},)"
                               R"({"bg":230,"cw":[{"sc":1,"w":"world"}]}]})");
        };
        panel->setSpeechRecognizer(recognizer);
    }

    // Starts a recognition and waits until its waiting dialog has gone;
    // false when none was shown.
    bool identify(bool removeEarlier)
    {
        toasts.clear();
        panel->onIdentifyCaption(removeEarlier);
        const QPointer<CKSWaitingDialog> waiting = panel->findChild<CKSWaitingDialog*>();
        collectToasts();
        if (!waiting || !waiting->isVisible())
            return false;
        EkProcessEventsUntil(
            [&] {
                collectToasts();
                return !waiting || !waiting->isVisible();
            },
            180000);
        QCoreApplication::processEvents();
        collectToasts();
        return true;
    }

    void collectToasts()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            for (QLabel* label : widget->findChildren<QLabel*>("ptextlabel"))
                if (widget->isVisible() && !toasts.contains(label->text()))
                    toasts << label->text();
    }

    bool waitingDialogShown() const
    {
        for (CKSWaitingDialog* dialog : panel->findChildren<CKSWaitingDialog*>())
            if (dialog->isVisible())
                return true;
        return false;
    }

    // The video tracks marked as holding speech captions.
    QList<CKSVideoTrack*> speechTracks() const
    {
        QList<CKSVideoTrack*> tracks;
        for (unsigned i = 0; i < timeline->videoTrackCount(); ++i)
            if (CKSVideoTrack* track = timeline->getVideoTrackByIndex(i);
                track && !track->getAttachment("identiftyCaption").isEmpty())
                tracks << track;
        return tracks;
    }

    // Where the carrier clip of the current timeline's speech row begins, and
    // the caption the row shows for it (the one at the carrier's start); -1
    // for what is missing.
    std::pair<int64_t, int64_t> speechCaptionStarts() const
    {
        const CKSTimeline* current = manager->currentTimeline.data();
        for (unsigned i = 0; current && i < current->videoTrackCount(); ++i) {
            CKSVideoTrack* track = current->getVideoTrackByIndex(i);
            if (!track || track->getAttachment("identiftyCaption").isEmpty() ||
                track->clipCount() != 1)
                continue;
            const int64_t start = track->getClipByIndex(0)->getInPoint();
            std::vector<CKSTrackCaption*> captions;
            track->getCaptionsByTimelinePosition(start + 1, captions);
            return {start, captions.empty() ? -1 : captions.front()->getInPoint()};
        }
        return {-1, -1};
    }

    CKSClipWidget* mainClipWidget() const
    {
        return panel->trackListWidget()->mainRow()->clipWidgetAt(0);
    }

    std::shared_ptr<KSScriptedRecognizer> recognizer;
    QStringList toasts;
};

} // namespace

TEST_F(KSTimeLineWidgetSpeechTest, SentenceBecomesACaptionOnANewSpeechRow)
{
    showMainTrack({3000});
    const int undoBefore = manager->undoHistory().size();
    ASSERT_TRUE(identify(false));

    ASSERT_EQ(speechTracks().size(), 1);
    CKSVideoTrack* track = speechTracks().first();
    EXPECT_EQ(track->getAttachment("identiftyCaption"), "true");
    ASSERT_EQ(track->clipCount(), 1);
    auto* carrier = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(0));
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->carrierType, 3);
    EXPECT_EQ(carrier->currentPath.toQString(), ":/default_transparent.png");
    EXPECT_EQ(carrier->getInPoint(), 1500000);
    EXPECT_EQ(carrier->getOutPoint(), 2300000);
    std::vector<CKSTrackCaption*> captions;
    track->getCaptionsByTimelinePosition(1600000, captions);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->getText(), "hello world");
    EXPECT_EQ(captions[0]->getInPoint(), 1500000);
    EXPECT_EQ(captions[0]->getDuration(), 800000);
    EXPECT_EQ(captions[0]->getAttachment("identify"), "true");
    EXPECT_FLOAT_EQ(captions[0]->getScaleX(), 0.4f);
    EXPECT_EQ(
        timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->getAttachment("captionIdentifyClip"),
        "true");

    // The row stands right above the main row and shows the caption.
    CKSTrackListWidget* list = panel->trackListWidget();
    CKSTrackWidget* speechRow = list->trackAt(list->rowOfTrack(list->mainRow()) - 1);
    ASSERT_NE(speechRow, nullptr);
    EXPECT_EQ(speechRow->track(), track);
    EXPECT_EQ(speechRow->clipWidgets().size(), 1);
    EXPECT_EQ(manager->undoHistory().size(), undoBefore + 1);
    EXPECT_EQ(manager->undoHistory().nameAt(undoBefore), "add identifyCaption");
    EXPECT_TRUE(toasts.contains("Caption recognition generated successfully!"))
        << toasts.join("|").toStdString();
    EXPECT_FALSE(waitingDialogShown());

    // A second run without removing keeps both rows; moving a main-track
    // clip takes both away.
    ASSERT_TRUE(identify(false));
    EXPECT_EQ(speechTracks().size(), 2);
    emit list->signalmoveMainTrackClip(list->mainRow()->clipWidgetAt(0));
    EXPECT_TRUE(speechTracks().isEmpty());
    EXPECT_EQ(timeline->videoTrackCount(), 2);
    EXPECT_EQ(list->trackAt(list->rowOfTrack(list->mainRow()) - 1)->track(), nullptr);
}

// A caption from speech dragged along its row farther than its own length
// moves with its carrier clip: the row still shows it, and undo and redo
// take both back and forth together.
TEST_F(KSTimeLineWidgetSpeechTest, ACaptionDraggedAlongItsRowMovesWithItsCarrier)
{
    showMainTrack({3000});
    fitRulerToContent();
    ASSERT_TRUE(identify(false));
    CKSTrackListWidget* list = panel->trackListWidget();
    CKSTrackWidget* row = list->trackAt(list->rowOfTrack(list->mainRow()) - 1);
    ASSERT_EQ(row->clipWidgets().size(), 1);
    const std::pair<int64_t, int64_t> recognised(1500000, 1500000);
    ASSERT_EQ(speechCaptionStarts(), recognised);
    const int undoBefore = manager->undoHistory().size();

    // 1.5 s to the right, past the caption's 0.8 s.
    const QPoint from = row->clipWidgetAt(0)->geometry().center();
    KSDrag(row, from, from + QPoint(int(std::lround(1500 * panel->pixPerMsec())), 0));
    const auto moved = speechCaptionStarts();
    EXPECT_GT(moved.first, 2300000);
    EXPECT_EQ(moved.second, moved.first);
    ASSERT_EQ(row->clipWidgets().size(), 1);
    auto* shown = dynamic_cast<CKSTrackCaption*>(row->clipWidgetAt(0)->getModelObject());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getText(), "hello world");
    ASSERT_EQ(manager->undoHistory().size(), undoBefore + 1);
    EXPECT_EQ(manager->undoHistory().nameAt(undoBefore), "moveClip");

    list->undo();
    EXPECT_EQ(speechCaptionStarts(), recognised);
    list->redo();
    EXPECT_EQ(speechCaptionStarts(), moved);
}

// A run cancelled after it finished, but before its finish was handled, and
// a new run started at once: the old run's finish neither ends the new run's
// wait nor puts captions down; the new run's do, once.
TEST_F(KSTimeLineWidgetSpeechTest, ALateFinishOfACancelledRunLeavesTheNextRunAlone)
{
    showMainTrack({3000});
    ASSERT_TRUE(identify(false));
    auto* helper = panel->findChild<CKSVoiceIdentifyHelper*>();
    ASSERT_NE(helper, nullptr);

    // Shared with the convertor's thread, which may outlive a failed check.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int finishes = 0;
        bool holdLaterSessions = true;
        void release()
        {
            std::lock_guard<std::mutex> lock(mutex);
            holdLaterSessions = false;
            changed.notify_all();
        }
    };
    const auto gate = std::make_shared<Gate>();
    const int firstHeldSession = int(recognizer->sessions().size()) + 1;
    QObject::connect(
        helper, &CKSVoiceIdentifyHelper::signalIdentifyFinish, helper,
        [gate] {
            std::lock_guard<std::mutex> lock(gate->mutex);
            ++gate->finishes;
            gate->changed.notify_all();
        },
        Qt::DirectConnection);
    recognizer->onWrite = [gate, firstHeldSession](int session, int) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->changed.wait(lock,
                           [&] { return session < firstHeldSession || !gate->holdLaterSessions; });
    };
    const std::unique_ptr<Gate, void (*)(Gate*)> releaseOnExit(gate.get(),
                                                               [](Gate* held) { held->release(); });

    // The run finishes on the convertor's thread; its finish waits in this
    // thread's queue while the user cancels and starts again.
    qDeleteAll(panel->findChildren<CKSReminderWidget*>());
    toasts.clear();
    panel->onIdentifyCaption(true);
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::minutes(3),
                                           [&] { return gate->finishes == 1; }));
    }
    panel->onCancelIdentifyCaption();
    panel->onIdentifyCaption(false);
    ASSERT_TRUE(waitingDialogShown());
    QCoreApplication::processEvents();
    collectToasts();
    EXPECT_TRUE(waitingDialogShown());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join("|").toStdString();
    EXPECT_TRUE(speechTracks().isEmpty());

    gate->release();
    EkProcessEventsUntil([&] { return !waitingDialogShown(); }, 180000);
    QCoreApplication::processEvents();
    collectToasts();
    EXPECT_EQ(speechTracks().size(), 1);
    EXPECT_TRUE(toasts.contains("Caption recognition generated successfully!"))
        << toasts.join("|").toStdString();
    EXPECT_FALSE(toasts.contains("Caption not recognized!")) << toasts.join("|").toStdString();
}

TEST_F(KSTimeLineWidgetSpeechTest, RemovingFirstHoldsEvenWhenTheRecogniserFails)
{
    showMainTrack({3000});
    ASSERT_TRUE(identify(false));
    ASSERT_EQ(speechTracks().size(), 1);

    struct Failure {
        const char* name;
        int beginError;
        bool emptyAnswer;
    };
    // 10111: the language the recogniser does not know.
    for (const Failure& failure :
         {Failure{"unsupported language", 10111, false}, Failure{"nothing heard", 0, true}}) {
        SCOPED_TRACE(failure.name);
        recognizer->beginError = failure.beginError;
        if (failure.emptyAnswer)
            recognizer->answer = [](int, const QByteArray&) { return std::string(); };
        identify(true);
        EXPECT_TRUE(speechTracks().isEmpty());
        EXPECT_EQ(timeline->videoTrackCount(), 2);
        EXPECT_TRUE(toasts.contains("Caption not recognized!")) << toasts.join("|").toStdString();
        EXPECT_FALSE(waitingDialogShown());
    }
}

TEST_F(KSTimeLineWidgetSpeechTest, NoUsableClipOpensNoDialog)
{
    // Without a bound timeline there is nothing to listen to either.
    EXPECT_FALSE(identify(true));
    EXPECT_TRUE(toasts.contains("Please open audio or add audio, in the identification!"))
        << toasts.join("|").toStdString();
    EXPECT_FALSE(waitingDialogShown());
    qDeleteAll(panel->findChildren<CKSReminderWidget*>());

    const std::string image = folder + "/still.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240 -frames:v 1 '" + image + "'"));
    CKSVideoTrack* main = timeline->appendVideoTrack();
    ASSERT_NE(main->appendClipWithTrim(QString::fromStdString(image), 0, 2000000), nullptr);
    panel->setTimeline(timeline);
    panel->trackListWidget()->reloadFromTimeline(timeline);

    EXPECT_FALSE(identify(false));
    EXPECT_TRUE(toasts.contains("Please open audio or add audio, in the identification!"))
        << toasts.join("|").toStdString();
    EXPECT_FALSE(waitingDialogShown());
    EXPECT_TRUE(speechTracks().isEmpty());
}

TEST_F(KSTimeLineWidgetSpeechTest, OtherRowsRemoveCaptionsOnlyForRecognisedClips)
{
    showMainTrack({3000});
    ASSERT_TRUE(identify(false));
    ASSERT_EQ(speechTracks().size(), 1);

    // A clip on a row of its own above, which took no part in recognition.
    CKSTrackListWidget* list = panel->trackListWidget();
    CKSTrackWidget* upperRow = list->insertTrackRow(Video, 1, true);
    auto* upper = dynamic_cast<CKSVideoTrack*>(upperRow->track());
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->appendClipWithTrim(makeClip("other.mp4", 2, "320x240"), 0, 1000000), nullptr);
    upperRow->rebuildClipWidgets();
    CKSClipWidget* otherWidget = upperRow->clipWidgetAt(0);
    ASSERT_NE(otherWidget, nullptr);

    panel->onModifyIdentifyCaption(otherWidget);
    EXPECT_EQ(speechTracks().size(), 1);
    panel->onModifyIdentifyCaption(nullptr);
    EXPECT_EQ(speechTracks().size(), 1);

    upper->getClipByIndex(0)->setAttachment("captionIdentifyClip", "true");
    panel->onModifyIdentifyCaption(otherWidget);
    EXPECT_TRUE(speechTracks().isEmpty());
}

TEST_F(KSTimeLineWidgetSpeechTest, RealSpeechGivesACaptionWithASpokenWord)
{
    // The offline recogniser of the editor.
    panel->setSpeechRecognizer(nullptr);
    const std::string path = folder + "/goforward.mp4";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=64x36:r=10:d=3 -f s16le -ar 16000 -ac 1 -i '" +
                            std::string(kTestData) +
                            "/goforward.raw' -t 3 -c:v libx264 -preset ultrafast "
                            "-pix_fmt yuv420p -c:a aac -b:a 192k '" +
                            path + "'"));
    CKSVideoTrack* main = timeline->appendVideoTrack();
    ASSERT_NE(main->appendClipWithTrim(QString::fromStdString(path), 0, 3000000), nullptr);
    panel->setTimeline(timeline);
    panel->trackListWidget()->reloadFromTimeline(timeline);

    ASSERT_TRUE(identify(false));
    ASSERT_EQ(speechTracks().size(), 1);
    QStringList heard;
    for (int64_t t = 0; t < 3000000; t += 100000) {
        std::vector<CKSTrackCaption*> here;
        speechTracks().first()->getCaptionsByTimelinePosition(t, here);
        for (CKSTrackCaption* caption : here)
            heard << caption->getText().toLower().split(QRegularExpression("\\s+"));
    }
    ASSERT_FALSE(heard.isEmpty());
    const QStringList spoken = {"go", "forward", "ten", "meters"};
    EXPECT_TRUE(std::any_of(spoken.begin(), spoken.end(), [&](const QString& word) {
        return heard.contains(word);
    })) << heard.join(' ').toStdString();
}
// A caption from speech sits in the lower part of the picture, inside the
// frame, at every frame height; the rendered frame shows its text there.
TEST_F(KSTimeLineWidgetSpeechTest, CaptionsFromSpeechShowLowInsideTheFrame)
{
    showMainTrack({3000});
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080), QSize(640, 480)}) {
        SCOPED_TRACE(size.height());
        ASSERT_TRUE(timeline->changeVideoSize(size.width(), size.height(), 0));
        ASSERT_TRUE(identify(true));
        ASSERT_EQ(speechTracks().size(), 1);
        std::vector<CKSTrackCaption*> captions;
        speechTracks().first()->getCaptionsByTimelinePosition(1600000, captions);
        ASSERT_EQ(captions.size(), 1u);
        std::vector<QPointF> corners;
        captions[0]->getBoundingVertices(corners);
        ASSERT_EQ(corners.size(), 4u);
        // Canvas coordinates: the origin at the centre, y upwards.
        const double half = size.height() / 2.0;
        for (const QPointF& corner : corners) {
            EXPECT_GT(corner.y(), -half);
            EXPECT_LT(corner.y(), -half / 2);
        }

        // Full-size frames at the caption's time, with and without it: the
        // text changes pixels in the bottom quarter and nowhere above.
        const QImage with = manager->grabImageFromTimeline(timeline, 1600000, 1, 1, 0);
        captions[0]->setOpacity(0.0f);
        const QImage without = manager->grabImageFromTimeline(timeline, 1600000, 1, 1, 0);
        ASSERT_FALSE(with.isNull());
        ASSERT_EQ(with.size(), without.size());
        int below = 0, above = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (qGray(with.pixel(x, y)) - qGray(without.pixel(x, y)) > 60)
                    ++(y >= with.height() * 3 / 4 ? below : above);
        EXPECT_GT(below, 50);
        EXPECT_EQ(above, 0);
    }
}
