// Edits made while the player plays the editing timeline, and exports
// started while it plays: the engine plays only a model built from the
// timeline, so an edit ends playback cleanly, and what plays next, or what
// is exported, is the timeline as it is then.
#include "app/panels/KSEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/speed/KSBaseSpeedPanel.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/player/export/KSExportDialog.h"
#include "app/player/export/KSExportDialogForm.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/shell/KSMainEditWindowFixture.h"
#include "tests/app/support/KSWhenShown.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkTestProcess.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kEnginePlaying = 3;
constexpr int64_t kClipLength = 1000000;
constexpr int kWaitMs = 30000;
// The editor's default canvas.
constexpr uint32_t kLandscapeWidth = 1280;

class KSEditDuringPlaybackFixture : public KSMainEditWindowFixture {
protected:
    // Two clips of a second on the main track, shown in the panels, with the
    // step undo goes back to.
    void SetUp() override
    {
        KSMainEditWindowFixture::SetUp();
        timeline = manager->currentTimeline.data();
        CKSVideoTrack* track = timeline->appendVideoTrack();
        ASSERT_TRUE(track->appendClip(makeClip("first.mp4", 1, "160x90")));
        ASSERT_TRUE(track->appendClip(makeClip("second.mp4", 1, "160x90")));
        panel()->setTimeline(timeline);
        panel()->trackListWidget()->reloadFromTimeline(timeline);
        player()->setCurrentTimeline(timeline, 0);
        manager->saveCurrentOperator("add clips");
    }

public:
    CKSTimeLineWidget* panel() const { return window->timeLineWidget(); }
    CKSPlayerPanel* player() const { return window->playerPanel(); }
    bool enginePlays() const { return manager->getStreamingEngineState() == kEnginePlaying; }
    bool showsPlayIcon() const
    {
        const QIcon play(":/res/images/monitor/btn_play.png");
        return player()->playButton()->icon().pixmap(22).toImage() == play.pixmap(22).toImage();
    }

    // Plays from the needle until the engine has reported a position past
    // the time.
    bool playPast(int64_t time)
    {
        player()->playButton()->click();
        return EkProcessEventsUntil([&] { return enginePlays() && player()->currentTime() > time; },
                                    kWaitMs);
    }
    bool rests()
    {
        return EkProcessEventsUntil([&] { return !enginePlays() && !player()->isPlaying(); },
                                    kWaitMs);
    }
    // Plays until the player rests again; the furthest needle time reached.
    int64_t playToTheEnd()
    {
        int64_t furthest = 0;
        player()->playButton()->click();
        EXPECT_TRUE(EkProcessEventsUntil(
            [&] {
                furthest = std::max(furthest, panel()->needleTime());
                return !enginePlays() && !player()->isPlaying();
            },
            kWaitMs));
        return furthest * 1000;
    }

    void selectMainClip(int index)
    {
        emit panel()->signalClipClicked(
            panel()->trackListWidget()->mainRow()->clipWidgets().value(index));
    }
    void changeSpeedOfFirstClip(double speed)
    {
        selectMainClip(0);
        CKSEditPanel* edit = window->editPanel();
        for (auto* tab : edit->clipPanel()->findChildren<QToolButton*>("btn_12px"))
            if (tab->text() == "Speed")
                tab->click();
        emit edit->clipPanel()->speedPanel()->basePage()->signalSpeedChange(speed, true);
    }

    CKSTimeline* timeline = nullptr;
};

struct SEditCase {
    const char* name;
    // Before playback starts.
    std::function<void(KSEditDuringPlaybackFixture*)> before;
    std::function<void(KSEditDuringPlaybackFixture*)> edit;
    int64_t durationAfter;
    int64_t clipsAfter;
    uint32_t widthAfter;
};

class KSMainEditWindowEditDuringPlaybackTest : public KSEditDuringPlaybackFixture,
                                               public testing::WithParamInterface<SEditCase> {};

const SEditCase kEditCases[] = {
    {"SplitAtTheNeedle", nullptr, [](auto* t) { t->panel()->on_btn_splite_clicked(); },
     2 * kClipLength, 3, kLandscapeWidth},
    {"DeleteTheClipUnderTheNeedle", nullptr,
     [](auto* t) {
         t->selectMainClip(0);
         t->panel()->on_btn_del_clicked();
     },
     kClipLength, 1, kLandscapeWidth},
    {"UndoADeletion",
     [](auto* t) {
         t->selectMainClip(1);
         t->panel()->on_btn_del_clicked();
     },
     [](auto* t) { t->panel()->on_btn_undo_clicked(); }, 2 * kClipLength, 2, kLandscapeWidth},
    {"SlowTheClipUnderTheNeedle", nullptr, [](auto* t) { t->changeSpeedOfFirstClip(0.5); },
     3 * kClipLength, 2, kLandscapeWidth},
    {"PortraitCanvas", nullptr, [](auto* t) { t->player()->onChoseComboBoxItem("  9:16"); },
     2 * kClipLength, 2, 720},
};

// The edit ends playback: the engine and the player rest together with the
// play icon shown, both at the needle, with the edited length; the next play
// runs through the edited timeline to its end.
TEST_P(KSMainEditWindowEditDuringPlaybackTest, EndsPlaybackAndTheNextPlayRunsTheEditedTimeline)
{
    const SEditCase& edit = GetParam();
    if (edit.before)
        edit.before(this);
    ASSERT_TRUE(playPast(300000));
    edit.edit(this);
    ASSERT_TRUE(rests());
    EXPECT_TRUE(showsPlayIcon());
    EXPECT_EQ(timeline->getVideoTrackByIndex(1)->clipCount(), edit.clipsAfter);
    EXPECT_EQ(timeline->videoResolution().imageWidth, edit.widthAfter);
    EXPECT_EQ(timeline->getDuration(), edit.durationAfter);
    EXPECT_EQ(player()->duration(), edit.durationAfter);
    EXPECT_EQ(player()->currentTime(), panel()->needleTime() * 1000);
    EXPECT_GT(panel()->needleTime(), 0);

    const int64_t furthest = playToTheEnd();
    EXPECT_LE(furthest, edit.durationAfter);
    EXPECT_GE(furthest, edit.durationAfter - 200000);
    EXPECT_TRUE(showsPlayIcon());
}

INSTANTIATE_TEST_SUITE_P(Edits, KSMainEditWindowEditDuringPlaybackTest,
                         testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<SEditCase>& info) {
                             return std::string(info.param.name);
                         });

using KSMainEditWindowExportDuringPlaybackTest = KSEditDuringPlaybackFixture;

// An export asked for while the timeline plays stops the player first; two
// exports in a row each write the whole timeline, and the player plays
// again afterwards.
TEST_F(KSMainEditWindowExportDuringPlaybackTest, StopsThePlayerAndWritesTheWholeTimelineTwice)
{
    ASSERT_TRUE(playPast(300000));
    for (const char* name : {"exported-once", "exported-twice"}) {
        SCOPED_TRACE(name);
        bool playedDuringExport = true;
        QString outcome;
        KSWhenShown<CKSExportDialog>([&](CKSExportDialog* dialog) {
            dialog->form().lineEdit->setText(name);
            dialog->form().lineEdit_Path->setText(QString::fromStdString(folder));
            dialog->form().btn_Export->click();
            playedDuringExport = player()->isPlaying() || !showsPlayIcon();
            EkProcessEventsUntil([&] { return dialog->form().btn_open->isVisible(); }, kWaitMs);
            outcome = dialog->form().label_info->text();
            dialog->form().btn_closeDlg->click();
        });
        window->on_exportClicked();
        EXPECT_FALSE(playedDuringExport);
        EXPECT_EQ(outcome, "finised");
        const std::string file = folder + "/" + name + ".mp4";
        const double seconds = std::atof(
            EkReadCommandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                                file + "'")
                .c_str());
        EXPECT_NEAR(seconds, 2.0, 0.05);
        EXPECT_FALSE(enginePlays());
    }
    EXPECT_TRUE(playPast(player()->currentTime()));
}

} // namespace
