// The timeline panel's edit commands over a real timeline: their target
// rows, their undo steps, the clip menu's enabling, copy, cut and paste.

#include "app/panels/crop/KSCropLabel.h"
#include "app/panels/crop/KSCropWidget.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"
#include "tests/app/support/KSCropDialogAnswer.h"
#include "tests/app/timeline/KSTimeLinePanelFixture.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <map>
#include <string>

namespace {

class KSTimeLineWidgetCommandsTest : public KSTimeLinePanelFixture {
protected:
    void SetUp() override
    {
        KSTimeLinePanelFixture::SetUp();
        firstStep = manager->undoHistory().size();
    }

    QStringList steps() const
    {
        QStringList names;
        const CKSUndoHistory& history = manager->undoHistory();
        for (int i = firstStep; i <= history.index() && i < history.size(); ++i)
            names << history.nameAt(i);
        return names;
    }

    CKSTrackWidget* mainRow() const { return panel->trackListWidget()->mainRow(); }

    void select(CKSClipWidget* clip)
    {
        clip->setSelected(true);
        CKSTrackWidget::setCurClipWidget(clip);
    }

    // An audio row under the main row with one clip over the span (ms).
    CKSTrackWidget* audioRowWithClip(int64_t in, int64_t out)
    {
        const QString music = QString::fromStdString(folder) + "/tone.mp3";
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=10 '" + music.toStdString() + "'"));
        CKSAudioTrack* audio = timeline->appendAudioTrack();
        audio->addClip(music, in * kMsec, 0, (out - in) * kMsec);
        CKSTrackListWidget* list = panel->trackListWidget();
        audio->uiIndex = list->rowOfTrack(mainRow()) + 1;
        list->reloadFromTimeline(timeline);
        return list->trackAt(list->rowOfTrack(mainRow()) + 1);
    }

    // An adjustment item added at the start: the effect row it makes, with
    // that one item.
    CKSTrackWidget* effectRowWithAdjustment()
    {
        SKSAssetItemInfo adjust;
        adjust.itemType = KSItemAdjust;
        panel->setNeedleTime(0);
        panel->addItem(&adjust);
        CKSTrackWidget* effectRow = panel->trackListWidget()->trackAt(1);
        EXPECT_EQ(effectRow->getTrackType(), Effect);
        EXPECT_EQ(effectRow->clipWidgets().size(), 1);
        return effectRow;
    }

    // The main row's blocks stand where its track's clips play, with a
    // marker at each joint.
    void expectMainRowFollows(const CKSVideoTrack* main) const
    {
        const QList<CKSClipWidget*> blocks = mainRow()->clipWidgets();
        ASSERT_EQ(blocks.size(), main->clipCount());
        for (int i = 0; i < blocks.size(); ++i) {
            SCOPED_TRACE(i);
            const CKSClip* clip = main->getClipByIndex(unsigned(i));
            EXPECT_EQ(blocks[i]->getInPoint(), clip->getInPoint() / kMsec);
            EXPECT_EQ(blocks[i]->getOutPoint(), clip->getOutPoint() / kMsec);
        }
        const QList<CKSClipWidget*> markers = mainRow()->transitionWidgets();
        ASSERT_EQ(markers.size(), blocks.size() - 1);
        for (int i = 0; i < markers.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LT(markers[i]->getInPoint(), blocks[i]->getOutPoint());
            EXPECT_GT(markers[i]->getOutPoint(), blocks[i]->getOutPoint());
        }
    }

    QByteArray projectXml() const { return manager->writeProjectXml(timeline, 0, {}, {}); }

    int firstStep = 0;
};

TEST_F(KSTimeLineWidgetCommandsTest, SplitOutsideTheCurrentAudioClipActsOnTheMainRow)
{
    showMainTrack({10000});
    fitRulerToContent();
    CKSTrackWidget* audioRow = audioRowWithClip(2000, 6000);
    ASSERT_NE(audioRow, nullptr);
    ASSERT_EQ(audioRow->getTrackType(), Audio);
    select(audioRow->clipWidgets().first());
    panel->setNeedleTime(7000);
    panel->on_btn_splite_clicked();
    // Split where the needle's line is drawn, within a pixel of 7 s.
    const int64_t cut = panel->getNeedleTime() / kMsec;
    EXPECT_NEAR(double(cut), 7000.0, 1.0 / panel->pixPerMsec());
    EXPECT_EQ(KSModelLengths(timeline->getVideoTrackByIndex(1)),
              QList<int64_t>({cut, 10000 - cut}));
    EXPECT_EQ(timeline->getAudioTrackByIndex(0)->clipCount(), 1);
    EXPECT_EQ(steps(), QStringList({"spliteClip"}));

    // Inside the audio clip the audio row splits.
    select(panel->trackListWidget()
               ->trackAt(panel->trackListWidget()->rowOfTrack(mainRow()) + 1)
               ->clipWidgets()
               .first());
    panel->setNeedleTime(4000);
    panel->on_btn_splite_clicked();
    EXPECT_EQ(timeline->getAudioTrackByIndex(0)->clipCount(), 2);
    EXPECT_EQ(steps(), QStringList({"spliteClip", "spliteClip"}));
}

// An adjustment item over the needle cuts nothing itself: Split, enabled
// by the main clip under the needle, cuts that clip and leaves the item.
TEST_F(KSTimeLineWidgetCommandsTest, SplitWithAnAdjustmentItemCurrentCutsTheMainClip)
{
    showMainTrack({10000});
    fitRulerToContent();
    CKSTrackWidget* effectRow = effectRowWithAdjustment();
    ASSERT_EQ(effectRow->clipWidgets().size(), 1);
    CKSClipWidget* item = effectRow->clipWidgets().first();
    const int64_t itemIn = item->getInPoint();
    const int64_t itemOut = item->getOutPoint();
    ASSERT_LT(itemIn + 1000, itemOut);
    firstStep = manager->undoHistory().size();
    select(item);
    panel->setNeedleTime(itemIn + 1000);
    panel->onCurEditClipChanged();
    auto* split = panel->findChild<QToolButton*>("btn_splite");
    ASSERT_TRUE(split->isEnabled());
    split->click();
    const int64_t cut = panel->getNeedleTime() / kMsec;
    EXPECT_EQ(KSModelLengths(timeline->getVideoTrackByIndex(1)),
              QList<int64_t>({cut, 10000 - cut}));
    ASSERT_EQ(effectRow->clipWidgets().size(), 1);
    EXPECT_EQ(effectRow->clipWidgets().first()->getInPoint(), itemIn);
    EXPECT_EQ(effectRow->clipWidgets().first()->getOutPoint(), itemOut);
    EXPECT_EQ(steps(), QStringList({"spliteClip"}));
}

TEST_F(KSTimeLineWidgetCommandsTest, DeletingTheLastMainClipClearsEffectsAndAudioAndShowsTheHint)
{
    showMainTrack({6000});
    fitRulerToContent();
    timeline->addBuiltinTimelineVideoFx(0, 2000 * kMsec, "Tint")->uiIndex = 1;
    panel->trackListWidget()->reloadFromTimeline(timeline);
    ASSERT_EQ(panel->trackListWidget()->effectRowCount(), 1);
    ASSERT_EQ(audioRowWithClip(0, 3000)->getTrackType(), Audio);
    select(mainRow()->clipWidgets().first());
    panel->on_btn_del_clicked();
    std::vector<CKSTimelineFilter*> effects;
    timeline->getTimelineVideoFxList(effects);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(timeline->audioTrackCount(), 0);
    EXPECT_EQ(panel->trackListWidget()->effectRowCount(), 0);
    EXPECT_TRUE(mainRow()->tipWidget()->isVisibleTo(mainRow()));
    EXPECT_TRUE(mainRow()->isSelected);
    EXPECT_EQ(steps(), QStringList({"deleteClip"}));
}

TEST_F(KSTimeLineWidgetCommandsTest, CommandsWithoutACurrentClipDoNothing)
{
    showMainTrack({6000});
    fitRulerToContent();
    CKSTrackWidget::setCurClipWidget(nullptr);
    panel->on_btn_del_clicked();
    panel->on_btn_mirror_clicked();
    panel->on_btn_rotate_clicked();
    panel->on_btn_trim_clicked();
    panel->cutClip();
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(timeline->getVideoTrackByIndex(1)->clipCount(), 1);
}

TEST_F(KSTimeLineWidgetCommandsTest, ClipCommandsRecordTheirStepOnce)
{
    showMainTrack({6000});
    fitRulerToContent();
    select(mainRow()->clipWidgets().first());
    panel->setNeedleTime(2000);
    panel->updateEditButtons();
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"mirrorClip", [&] { panel->on_btn_mirror_clicked(); }},
        {"rotateClip", [&] { panel->on_btn_rotate_clicked(); }},
        {"freezeClip", [&] { panel->on_btn_freeze_clicked(); }},
    };
    QStringList expected;
    for (const auto& [name, run] : commands) {
        select(mainRow()->clipWidgetAtTime(2000));
        run();
        expected << name;
        EXPECT_EQ(steps(), expected);
    }
    // The crop dialog accepted as a user would.
    select(mainRow()->clipWidgetAtTime(1000));
    const KSCropDialogAnswer answer([](CKSCropWidget* shown) {
        const QRectF v = shown->canvas()->videoRect();
        shown->canvas()->setCropRect(QRectF(v.left(), v.top(), v.width() / 2, v.height()));
        shown->findChild<QPushButton*>("btn_cropOk")->click();
    });
    QSignalSpy cover(panel.get(), &CKSTimeLineWidget::showWindowCover);
    panel->on_btn_trim_clicked();
    expected << "clip crop operator";
    EXPECT_EQ(steps(), expected);
    ASSERT_EQ(cover.count(), 2);
    EXPECT_TRUE(cover.at(0).at(0).toBool());
    EXPECT_FALSE(cover.at(1).at(0).toBool());
}

// [ and ] trim the current clip to the frame under the needle, whatever
// speed it plays at: the part before (or after) the needle goes.
TEST_F(KSTimeLineWidgetCommandsTest, TrimmingToTheNeedleKeepsTheClipsSpeed)
{
    for (const double speed : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(speed);
        TearDown();
        SetUp();
        showMainTrack({4000});
        CKSClip* clip = timeline->getVideoTrackByIndex(1)->getClipByIndex(0);
        clip->changeSpeed(speed, false);
        panel->trackListWidget()->reloadFromTimeline(timeline);
        fitRulerToContent();
        const int64_t length = clip->getOutPoint() / kMsec;

        select(mainRow()->clipWidgets().first());
        panel->setNeedleTime(length * 3 / 4);
        panel->trimCurrentClipToNeedle(false);
        clip = timeline->getVideoTrackByIndex(1)->getClipByIndex(0);
        EXPECT_EQ(clip->getOutPoint() / kMsec, length * 3 / 4);
        EXPECT_EQ(clip->getTrimOut() / kMsec, int64_t(length * 3 / 4 * speed));

        select(mainRow()->clipWidgets().first());
        panel->setNeedleTime(length / 4);
        panel->trimCurrentClipToNeedle(true);
        clip = timeline->getVideoTrackByIndex(1)->getClipByIndex(0);
        EXPECT_EQ(clip->getTrimIn() / kMsec, int64_t(length / 4 * speed));
        EXPECT_EQ((clip->getOutPoint() - clip->getInPoint()) / kMsec, length / 2)
            << "the main track closes the gap";
        EXPECT_EQ(steps(), QStringList({"trim right Clip", "trim left Clip"}));
    }
}

TEST_F(KSTimeLineWidgetCommandsTest, TheClipMenuEnablesWhatTheClipAllows)
{
    showMainTrack({6000});
    fitRulerToContent();
    QMenu* menu = panel->clipMenu();
    // Opens the menu on the clip as a right click on it does.
    const auto openMenuOn = [this](CKSClipWidget* clip) {
        select(clip);
        panel->updateEditButtons();
        const QPoint corner = clip->mapToGlobal(QPoint(0, 0));
        QCursor::setPos(corner + QPoint(5, 5));
        panel->onRightButtonClicked(corner);
    };
    openMenuOn(mainRow()->clipWidgets().first());
    for (const char* name : {"Upend", "Mirror", "Rotate", "Trim", "AVSplite"})
        EXPECT_TRUE(panel->findMenuAction(name)->isEnabled()) << name;
    menu->hide();

    // An image clip: "Upend" on although the toolbar's stays off.
    const QString image = QString::fromStdString(folder) + "/still.png";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:d=1 -frames:v 1 '" +
                            image.toStdString() + "'"));
    timeline->getVideoTrackByIndex(1)->appendClip(image);
    panel->trackListWidget()->reloadFromTimeline(timeline);
    openMenuOn(mainRow()->clipWidgets().last());
    EXPECT_TRUE(panel->findMenuAction("Upend")->isEnabled());
    EXPECT_FALSE(panel->toolButton("btn_upend")->isEnabled());
    EXPECT_FALSE(panel->findMenuAction("AVSplite")->isEnabled());
    menu->hide();

    // A video without sound has no sound to detach.
    const QString silent = QString::fromStdString(folder) + "/silent.mp4";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:d=1 -c:v libx264 -pix_fmt yuv420p '" +
                            silent.toStdString() + "'"));
    timeline->getVideoTrackByIndex(1)->appendClip(silent);
    panel->trackListWidget()->reloadFromTimeline(timeline);
    openMenuOn(mainRow()->clipWidgets().last());
    EXPECT_TRUE(panel->findMenuAction("Upend")->isEnabled());
    EXPECT_FALSE(panel->findMenuAction("AVSplite")->isEnabled());
    menu->hide();
}

TEST_F(KSTimeLineWidgetCommandsTest, CopyCutAndPasteAtTheNeedleAndThePreviewLine)
{
    showMainTrack({3000, 3000});
    fitRulerToContent();
    // A video record pasted on the main row goes to the track's end.
    select(mainRow()->clipWidgets().first());
    panel->copyClip();
    ASSERT_TRUE(manager->hasClipboardData());
    EXPECT_EQ(manager->clipboard().first().kind, 0);
    panel->setNeedleTime(1000);
    panel->setPastePositionFromNeedle();
    panel->pasteClips(false);
    EXPECT_EQ(KSModelLengths(timeline->getVideoTrackByIndex(1)),
              QList<int64_t>({3000, 3000, 3000}));
    EXPECT_EQ(steps(), QStringList({"paste clip"}));

    // Cut the middle clip; the current clip becomes none.
    select(mainRow()->clipWidgets().at(1));
    panel->cutClip();
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), nullptr);
    EXPECT_EQ(timeline->getVideoTrackByIndex(1)->clipCount(), 2);
    EXPECT_EQ(steps(), QStringList({"paste clip", "cut Clip"}));

    // From the paste menu while the preview line shows: pasted there, and the
    // paste position moves with it. An adjustment record goes to an effect row
    // as three more filters under one new name.
    CKSTrackWidget* effectRow = effectRowWithAdjustment();
    ASSERT_EQ(effectRow->clipWidgets().size(), 1);
    select(effectRow->clipWidgets().first());
    panel->copyClip();
    EXPECT_EQ(manager->clipboard().first().effectNames,
              QStringList({"BasicImageAdjust", "Sharpen", "Tint"}));
    panel->onShowPreviewLineAndSeekCurTime(xOf(4000));
    panel->findMenuAction("Paste")->setEnabled(true);
    panel->findMenuAction("Paste")->trigger();
    EXPECT_NEAR(double(panel->pastePosition()), 4000.0, 50.0);
    std::vector<CKSTimelineFilter*> effects;
    timeline->getTimelineVideoFxList(effects);
    ASSERT_EQ(effects.size(), 6u);
    int atPastePosition = 0;
    for (const CKSTimelineFilter* fx : effects)
        atPastePosition += fx->getInPoint() == panel->pastePosition() * kMsec &&
                           fx->getAttachment("Adjust") == "filter1";
    EXPECT_EQ(atPastePosition, 3);
    EXPECT_EQ(steps().last(), "paste clip");
}

// Deleting or cutting one caption of a row of captions from speech takes
// the caption along with its block, and the other caption stays; undo brings
// it back and redo takes it again.
TEST_F(KSTimeLineWidgetCommandsTest, DeletingOrCuttingACaptionOfASharedRowTakesItAlong)
{
    showMainTrack({6000});
    fitRulerToContent();
    CKSVideoTrack* captions = timeline->appendVideoTrack();
    captions->uiIndex = 1;
    const unsigned captionTrack = unsigned(timeline->videoTrackCount() - 1);
    for (const int64_t in : {1000, 2000}) {
        auto* carrier = static_cast<CKSVideoClip*>(
            captions->addClip(":/default_transparent.png", in * kMsec, 0, 1000 * kMsec));
        ASSERT_NE(carrier, nullptr);
        carrier->carrierType = CKSVideoClip::CarriesSpeechCaption;
        ASSERT_NE(captions->addCaption(QString("from %1 ms").arg(in), in * kMsec, 1000 * kMsec),
                  nullptr);
    }
    CKSTrackListWidget* list = panel->trackListWidget();
    list->reloadFromTimeline(timeline);
    manager->saveCurrentOperator("seed");
    // The caption row's track as the current timeline has it, also after an
    // undo or a redo rebuilt it.
    const auto captionRow = [&] {
        CKSTimeline* current = manager->currentTimeline.data();
        CKSTrack* track = current ? current->getVideoTrackByIndex(captionTrack) : nullptr;
        for (int i = 0; track && i < list->count(); ++i)
            if (CKSTrackWidget* row = list->trackAt(i); row && row->track() == track)
                return row;
        return static_cast<CKSTrackWidget*>(nullptr);
    };
    // What plays over each second and the blocks the row shows, readably.
    const auto captionsPlaying = [&] {
        CKSTrackWidget* row = captionRow();
        const auto* track = row ? static_cast<const CKSVideoTrack*>(row->track()) : nullptr;
        QStringList playing;
        for (const int64_t at : {1500, 2500}) {
            const CKSTrackCaption* caption =
                track ? track->firstAt(at * kMsec, &CKSVideoTrack::getCaptionsByTimelinePosition)
                      : nullptr;
            playing << (caption ? caption->getText() : QString());
        }
        playing << QString("%1 blocks").arg(row ? row->clipWidgets().size() : -1);
        return playing.join(" | ").toStdString();
    };
    const std::string both = "from 1000 ms | from 2000 ms | 2 blocks";
    const std::string second = " | from 2000 ms | 1 blocks";
    ASSERT_EQ(captionsPlaying(), both);

    const struct {
        const char* step;
        std::function<void()> command;
    } commands[] = {
        {"deleteClip", [&] { panel->on_btn_del_clicked(); }},
        {"cut Clip", [&] { panel->cutClip(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.step);
        select(captionRow()->clipWidgetAt(0));
        c.command();
        EXPECT_EQ(steps().last(), c.step);
        EXPECT_EQ(captionsPlaying(), second);
        panel->on_btn_undo_clicked();
        EXPECT_EQ(captionsPlaying(), both);
        panel->on_btn_redo_clicked();
        EXPECT_EQ(captionsPlaying(), second);
        panel->on_btn_undo_clicked();
        ASSERT_EQ(captionsPlaying(), both);
    }
}

// A rebuild from the model, as opening a draft or an undo makes it, leaves
// a clip current, which the keys then edit; the toolbar's clip buttons say
// so.
TEST_F(KSTimeLineWidgetCommandsTest, TheToolbarFollowsTheClipARebuildLeavesCurrent)
{
    const char* clipButtons[] = {"btn_del", "btn_mirror", "btn_rotate"};
    auto expectToolbarFollowsCurrentClip = [&](const char* after) {
        ASSERT_NE(CKSTrackWidget::curClipWidget(), nullptr) << after;
        for (const char* button : clipButtons)
            EXPECT_TRUE(panel->toolButton(button)->isEnabled()) << button << " after " << after;
    };
    showMainTrack({3000, 3000});
    expectToolbarFollowsCurrentClip("opening");

    fitRulerToContent();
    manager->saveCurrentOperator("seed");
    select(mainRow()->clipWidgets().first());
    panel->on_btn_mirror_clicked();
    CKSTrackWidget::setCurClipWidget(nullptr);
    panel->onCurEditClipChanged();
    ASSERT_FALSE(panel->toolButton("btn_del")->isEnabled());
    panel->on_btn_undo_clicked();
    expectToolbarFollowsCurrentClip("undo");
}

// The edit panel shows the clip the timeline's last update names: after an
// undo or a redo that is the clip the rebuild kept selected, not the last
// clip of a row built after it (here the music below), which the panel's
// edits would otherwise change unseen.
TEST_F(KSTimeLineWidgetCommandsTest, UndoAndRedoReportTheClipTheyKeepSelected)
{
    showMainTrack({3000, 3000});
    fitRulerToContent();
    ASSERT_NE(audioRowWithClip(0, 2000), nullptr);
    manager->saveCurrentOperator("seed");
    select(mainRow()->clipWidgets().first());
    panel->on_btn_mirror_clicked();
    QSignalSpy updates(panel.get(), &CKSTimeLineWidget::signalTimelineUpdate);
    for (const char* step : {"undo", "redo"}) {
        select(mainRow()->clipWidgets().first());
        updates.clear();
        if (QLatin1String(step) == QLatin1String("undo"))
            panel->on_btn_undo_clicked();
        else
            panel->on_btn_redo_clicked();
        CKSClipWidget* kept = CKSTrackWidget::curClipWidget();
        ASSERT_EQ(kept, mainRow()->clipWidgets().first()) << step;
        ASSERT_FALSE(updates.isEmpty()) << step;
        EXPECT_EQ(updates.last().at(1).value<CKSClipWidget*>(), kept) << step;
    }
}

TEST_F(KSTimeLineWidgetCommandsTest, UndoAndRedoThroughToolbarAndMenuGiveTheSameModel)
{
    showMainTrack({6000});
    fitRulerToContent();
    manager->saveCurrentOperator("seed");
    const QByteArray before = projectXml();
    select(mainRow()->clipWidgets().first());
    panel->setNeedleTime(3000);
    panel->on_btn_splite_clicked();
    const QByteArray after = projectXml();
    ASSERT_NE(before, after);

    panel->toolButton("btn_undo")->setEnabled(true);
    panel->toolButton("btn_undo")->click();
    EXPECT_EQ(projectXml(), before);
    EXPECT_TRUE(panel->toolButton("btn_redo")->isEnabled());
    panel->toolButton("btn_redo")->click();
    EXPECT_EQ(projectXml(), after);
    panel->on_btn_undo_clicked();
    EXPECT_EQ(projectXml(), before);
    panel->on_btn_redo_clicked();
    EXPECT_EQ(projectXml(), after);
}

// Detaching a clip's sound puts the same stretch of its file on an audio
// row under the main row and silences the clip, which would otherwise play
// it a second time; one step, undone together.
TEST_F(KSTimeLineWidgetCommandsTest, DetachedSoundMovesToAnAudioRowAndLeavesTheClipSilent)
{
    showMainTrack({6000, 4000});
    fitRulerToContent();
    manager->saveCurrentOperator("seed");
    const QByteArray before = projectXml();
    CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
    const int64_t trimIn = main->getClipByIndex(1)->getTrimIn();
    select(mainRow()->clipWidgets().last());
    panel->findMenuAction("AVSplite")->trigger();

    ASSERT_EQ(timeline->audioTrackCount(), 1);
    CKSAudioTrack* audio = timeline->getAudioTrackByIndex(0);
    ASSERT_EQ(audio->clipCount(), 1);
    const CKSClip* sound = audio->getClipByIndex(0);
    EXPECT_EQ(sound->getInPoint(), 6000 * kMsec);
    EXPECT_EQ(sound->getTrimIn(), trimIn);
    EXPECT_EQ(sound->getOutPoint(), 10000 * kMsec);
    EXPECT_EQ(main->getClipByIndex(1)->getVolume(), 0.0f);
    EXPECT_EQ(main->getClipByIndex(0)->getVolume(), 1.0f);
    EXPECT_EQ(steps(), QStringList({"seed", "add clip"}));

    panel->on_btn_undo_clicked();
    EXPECT_EQ(projectXml(), before);
}

// The detached sound plays the stretch of the file the clip plays, over the
// clip's span, at the clip's speed, curve and pitch: otherwise it drifts out
// of step with the picture.
TEST_F(KSTimeLineWidgetCommandsTest, DetachedSoundFollowsTheClipsSpeed)
{
    // Speeds 1, 2, 1 over two equal segments of the timeline.
    const QString curve = "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)"
                          "(1.3333333333333333,2)(2,1)(1.6666666666666667,1)(2,1)";
    const struct {
        double speed;
        bool keepPitch;
        QString curve;
    } cases[] = {{1.0, false, {}}, {2.0, true, {}}, {0.5, false, {}}, {1.0, true, curve}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " curve " << !c.curve.isEmpty());
        while (timeline->audioTrackCount() > 0)
            timeline->removeAudioTrack(0);
        while (timeline->videoTrackCount() > 1)
            timeline->removeVideoTrack(1);
        showMainTrack({6000, 4000});
        CKSClip* clip = timeline->getVideoTrackByIndex(1)->getClipByIndex(1);
        if (c.curve.isEmpty())
            clip->changeSpeed(c.speed, c.keepPitch);
        else
            ASSERT_TRUE(clip->changeCurvesVariableSpeed(c.curve, c.keepPitch));
        panel->trackListWidget()->reloadFromTimeline(timeline);
        fitRulerToContent();
        select(mainRow()->clipWidgets().last());
        panel->findMenuAction("AVSplite")->trigger();

        ASSERT_EQ(timeline->audioTrackCount(), 1);
        CKSAudioTrack* audio = timeline->getAudioTrackByIndex(0);
        ASSERT_EQ(audio->clipCount(), 1);
        const CKSClip* sound = audio->getClipByIndex(0);
        EXPECT_EQ(sound->getInPoint(), clip->getInPoint());
        EXPECT_EQ(sound->getOutPoint(), clip->getOutPoint());
        EXPECT_EQ(sound->getTrimIn(), clip->getTrimIn());
        EXPECT_EQ(sound->getTrimOut(), clip->getTrimOut());
        EXPECT_FLOAT_EQ(sound->getSpeed(), clip->getSpeed());
        EXPECT_EQ(sound->getKeepAudioPitch(), c.keepPitch);
        EXPECT_EQ(sound->getClipVariableSpeedCurvesString(),
                  clip->getClipVariableSpeedCurvesString());
    }
}

// The sound of a faster clip fits the room its clip's span needs on the
// audio row: the clips there already, the next one closer than the clip's
// stretch of file would last at normal speed and one further on, keep their
// places and their sound.
TEST_F(KSTimeLineWidgetCommandsTest, DetachedSoundOfAFasterClipLeavesTheRowsOtherClipsAlone)
{
    showMainTrack({4000, 6000});
    CKSClip* clip = timeline->getVideoTrackByIndex(1)->getClipByIndex(0);
    clip->changeSpeed(2.0, false);
    CKSTrackWidget* row = audioRowWithClip(2500, 3500);
    CKSAudioTrack* audio = timeline->getAudioTrackByIndex(0);
    audio->addClip(audio->getClipByIndex(0)->currentPath.toQString(), 6000 * kMsec, 0,
                   1000 * kMsec);
    panel->trackListWidget()->reloadFromTimeline(timeline);
    fitRulerToContent();
    ASSERT_EQ(row->track(), audio);
    select(mainRow()->clipWidgets().first());
    panel->findMenuAction("AVSplite")->trigger();

    ASSERT_EQ(timeline->audioTrackCount(), 1);
    ASSERT_EQ(audio->clipCount(), 3);
    const struct {
        int64_t in, out, trimIn, trimOut;
    } expected[] = {
        {0, 2000, 0, 4000},
        {2500, 3500, 0, 1000},
        {6000, 7000, 0, 1000},
    };
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CKSClip* each = audio->getClipByIndex(i);
        EXPECT_EQ(each->getInPoint(), expected[i].in * kMsec);
        EXPECT_EQ(each->getOutPoint(), expected[i].out * kMsec);
        EXPECT_EQ(each->getTrimIn(), expected[i].trimIn * kMsec);
        EXPECT_EQ(each->getTrimOut(), expected[i].trimOut * kMsec);
    }
    EXPECT_FLOAT_EQ(audio->getClipByIndex(0)->getSpeed(), 2.0f);
    // The row shows the clips the track holds.
    row = panel->trackListWidget()->trackAt(panel->trackListWidget()->rowOfTrack(mainRow()) + 1);
    ASSERT_EQ(row->clipWidgets().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row->clipWidgetAt(i)->getInPoint(), expected[i].in) << i;
}

// The detached sound sounds as the clip did: its volume and fades go with it
// to the audio row, and a freeze clip's silence stays silence rather than
// turning into the file's sound under a still picture.
TEST_F(KSTimeLineWidgetCommandsTest, DetachedSoundKeepsTheClipsVolumeAndFades)
{
    const struct {
        const char* name;
        bool freeze;
        float volume;
        int64_t fadeIn;
        int64_t fadeOut;
    } cases[] = {
        {"quieter, with fades", false, 0.5f, 1000 * kMsec, 500 * kMsec},
        {"louder", false, 1.5f, 0, 0},
        {"freeze clip", true, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (timeline->audioTrackCount() > 0)
            timeline->removeAudioTrack(0);
        while (timeline->videoTrackCount() > 1)
            timeline->removeVideoTrack(1);
        showMainTrack({6000});
        CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
        if (c.freeze) {
            ASSERT_TRUE(main->insertFreezeFrameClip(0, 3000 * kMsec));
            panel->trackListWidget()->reloadFromTimeline(timeline);
        }
        const int index = c.freeze ? 1 : 0;
        CKSClip* clip = main->getClipByIndex(unsigned(index));
        if (!c.freeze) {
            clip->setVolume(c.volume);
            clip->setFadeInDuration(c.fadeIn);
            clip->setFadeOutDuration(c.fadeOut);
        }
        fitRulerToContent();
        select(mainRow()->clipWidgets().at(index));
        panel->findMenuAction("AVSplite")->trigger();

        ASSERT_EQ(timeline->audioTrackCount(), 1);
        CKSAudioTrack* audio = timeline->getAudioTrackByIndex(0);
        ASSERT_EQ(audio->clipCount(), 1);
        const CKSClip* sound = audio->getClipByIndex(0);
        clip = main->getClipByIndex(unsigned(index));
        EXPECT_EQ(sound->getInPoint(), clip->getInPoint());
        EXPECT_EQ(sound->getOutPoint(), clip->getOutPoint());
        EXPECT_FLOAT_EQ(sound->getVolume(), c.volume);
        float left = -1, right = -1;
        sound->engineClip()->getVolumeGain(&left, &right);
        EXPECT_FLOAT_EQ(left, c.volume);
        EXPECT_EQ(sound->getFadeInDuration(), c.fadeIn);
        EXPECT_EQ(sound->getFadeOutDuration(), c.fadeOut);
        EXPECT_EQ(clip->getVolume(), 0.0f);
    }
}

// A slowed sound is longer than its file: it needs a row with room for the
// clip's whole span, not for the file's length.
TEST_F(KSTimeLineWidgetCommandsTest, DetachedSlowSoundTakesARowWithRoomForTheClipsSpan)
{
    showMainTrack({6000, 10000});
    CKSClip* clip = timeline->getVideoTrackByIndex(1)->getClipByIndex(1);
    clip->changeSpeed(0.5, false);
    fitRulerToContent();
    ASSERT_NE(audioRowWithClip(20000, 22000), nullptr);
    CKSAudioTrack* toneTrack = timeline->getAudioTrackByIndex(0);
    select(mainRow()->clipWidgets().last());
    panel->findMenuAction("AVSplite")->trigger();

    ASSERT_EQ(toneTrack->clipCount(), 1);
    EXPECT_EQ(toneTrack->getClipByIndex(0)->getInPoint(), 20000 * kMsec);
    EXPECT_EQ(toneTrack->getClipByIndex(0)->getOutPoint(), 22000 * kMsec);
    ASSERT_EQ(timeline->audioTrackCount(), 2);
    CKSAudioTrack* soundTrack = timeline->getAudioTrackByIndex(1);
    ASSERT_EQ(soundTrack->clipCount(), 1);
    EXPECT_EQ(soundTrack->getClipByIndex(0)->getInPoint(), clip->getInPoint());
    EXPECT_EQ(soundTrack->getClipByIndex(0)->getOutPoint(), clip->getOutPoint());
}

// A faster clip, copied or cut, pasted onto an overlay row takes the room
// its own span needs there: the row's other clips, one of them closer than
// the clip's stretch of file would last at normal speed, keep their places
// and trims. On the main row it goes to the track's end at its speed. The
// paste is one step, which undo takes back and redo makes again.
TEST_F(KSTimeLineWidgetCommandsTest, APastedFasterClipLeavesTheRowsOtherClipsAlone)
{
    // Speeds 1, 2, 1 over three equal parts of the clip's span.
    const QString curve = "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)"
                          "(1.3333333333333333,2)(2,1)(1.6666666666666667,1)(2,1)";
    // The room a row needs for a block is the file's length for an .mp4
    // file and the block's own span for a .ts one: the next clip of the
    // .mp4 row lies past the file's length, that of the .ts rows inside the
    // clip's stretch of file.
    const struct {
        const char* file;
        QString curve;
        bool cut, onMain;
        int64_t next;
    } cases[] = {
        {"clip.mp4", {}, false, false, 14000}, {"clip.ts", {}, false, false, 6000},
        {"clip.ts", {}, true, false, 6000},    {"clip.ts", curve, false, false, 6000},
        {"clip.ts", {}, false, true, 6000},
    };
    constexpr int64_t kAt = 3000;
    showMainTrack({8000});
    const std::map<std::string, QString> files = {
        {"clip.mp4", makeClip("clip.mp4", 10, "320x240")},
        {"clip.ts", makeClip("clip.ts", 10, "320x240")},
    };
    CKSTrackListWidget* list = panel->trackListWidget();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << (c.curve.isEmpty() ? "" : " curve")
                                        << (c.cut ? " cut" : "") << (c.onMain ? " main" : ""));
        // The main track of one clip, no overlay track yet.
        while (timeline->videoTrackCount() > 2)
            timeline->removeVideoTrack(2);
        CKSTrack* main = timeline->getVideoTrackByIndex(1);
        while (main->clipCount() > 1)
            ASSERT_TRUE(main->removeClip(unsigned(main->clipCount() - 1), false));
        const QString path = files.at(c.file);
        CKSVideoTrack* overlay = timeline->appendVideoTrack();
        overlay->uiIndex = 1;
        CKSClip* source = overlay->addClip(path, 0, 0, 4000 * kMsec);
        ASSERT_NE(source, nullptr);
        if (c.curve.isEmpty())
            source->changeSpeed(2.0, false);
        else
            ASSERT_TRUE(source->changeCurvesVariableSpeed(c.curve, false));
        const int64_t span = source->getOutPoint() / kMsec;
        ASSERT_LT(kAt + span, c.next);
        ASSERT_NE(overlay->addClip(path, c.next * kMsec, 0, 1000 * kMsec), nullptr);
        list->reloadFromTimeline(timeline);
        fitRulerToContent();
        manager->saveCurrentOperator("seed");
        const unsigned mainIndex = 1;
        const unsigned overlayIndex = unsigned(timeline->videoTrackCount() - 1);

        // The track's clips as the current timeline has them, "in-out
        // trimIn-trimOut speed" (ms), and the blocks of its row, "in-out".
        const auto clipsOf = [&](unsigned index) {
            QStringList clips;
            const CKSTrack* track = manager->currentTimeline->getVideoTrackByIndex(index);
            for (unsigned i = 0; track && i < track->clipCount(); ++i) {
                const CKSClip* each = track->getClipByIndex(i);
                clips << QString("%1-%2 %3-%4 %5")
                             .arg(each->getInPoint() / kMsec)
                             .arg(each->getOutPoint() / kMsec)
                             .arg(each->getTrimIn() / kMsec)
                             .arg(each->getTrimOut() / kMsec)
                             .arg(each->getClipVariableSpeedCurvesString().isEmpty()
                                      ? QString("x%1").arg(each->getSpeed())
                                      : QString("curve"));
            }
            return clips;
        };
        const auto rowOf = [&](unsigned index) {
            const CKSTrack* track = manager->currentTimeline->getVideoTrackByIndex(index);
            for (int i = 0; i < list->count(); ++i)
                if (CKSTrackWidget* row = list->trackAt(i); row && row->track() == track)
                    return row;
            return static_cast<CKSTrackWidget*>(nullptr);
        };
        const auto blocksOf = [&](unsigned index) {
            QStringList blocks;
            if (CKSTrackWidget* row = rowOf(index))
                for (const CKSClipWidget* block : row->clipWidgets())
                    blocks << QString("%1-%2").arg(block->getInPoint()).arg(block->getOutPoint());
            return blocks;
        };
        const auto text = [](const QStringList& items) { return items.join(" | ").toStdString(); };
        const auto expectTracks = [&](const QStringList& main, const QStringList& top) {
            EXPECT_EQ(text(clipsOf(mainIndex)), text(main));
            EXPECT_EQ(text(clipsOf(overlayIndex)), text(top));
            for (const unsigned index : {mainIndex, overlayIndex}) {
                QStringList times;
                for (const QString& clip : clipsOf(index))
                    times << clip.section(' ', 0, 0);
                EXPECT_EQ(text(blocksOf(index)), text(times)) << "row of track " << index;
            }
        };
        const QString speed = c.curve.isEmpty() ? "x2" : "curve";
        const auto clip = [&](int64_t in, int64_t out, int64_t trimOut, const QString& pace) {
            return QString("%1-%2 0-%3 %4").arg(in).arg(out).arg(trimOut).arg(pace);
        };
        const QString mainClip = clip(0, 8000, 8000, "x1");
        const QString copied = clip(0, span, 4000, speed);
        const QString next = clip(c.next, c.next + 1000, 1000, "x1");
        expectTracks({mainClip}, {copied, next});

        select(rowOf(overlayIndex)->clipWidgetAt(0));
        if (c.cut)
            panel->cutClip();
        else
            panel->copyClip();
        const QStringList top = c.cut ? QStringList{next} : QStringList{copied, next};
        emit rowOf(c.onMain ? mainIndex : overlayIndex)->selectTrack();
        const int stepsBefore = steps().size();
        panel->setNeedleTime(kAt);
        panel->setPastePositionFromNeedle();
        panel->pasteClips(!c.onMain);

        const QStringList pastedMain =
            c.onMain ? QStringList{mainClip, clip(8000, 8000 + span, 4000, speed)}
                     : QStringList{mainClip};
        QStringList pastedTop = top;
        if (!c.onMain)
            pastedTop.insert(c.cut ? 0 : 1, clip(kAt, kAt + span, 4000, speed));
        expectTracks(pastedMain, pastedTop);
        EXPECT_EQ(steps().size(), stepsBefore + 1);
        EXPECT_EQ(steps().last(), "paste clip");
        panel->on_btn_undo_clicked();
        expectTracks({mainClip}, top);
        panel->on_btn_redo_clicked();
        expectTracks(pastedMain, pastedTop);
    }
}

// A slowed clip lasts longer than its file: pasted, it needs a row with room
// for its whole span, not for the file's length, and the clips of a row
// without that room stay as they were.
TEST_F(KSTimeLineWidgetCommandsTest, APastedSlowClipTakesARowWithRoomForItsSpan)
{
    showMainTrack({8000});
    const QString path =
        timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->currentPath.toQString();
    CKSVideoTrack* overlay = timeline->appendVideoTrack();
    overlay->uiIndex = 1;
    CKSClip* source = overlay->addClip(path, 0, 0, 6000 * kMsec);
    ASSERT_NE(source, nullptr);
    source->changeSpeed(0.5, false);
    ASSERT_EQ(source->getOutPoint(), 12000 * kMsec);
    // Past the file's length from the paste time, inside the clip's span.
    ASSERT_NE(overlay->addClip(path, 14000 * kMsec, 0, 1000 * kMsec), nullptr);
    CKSTrackListWidget* list = panel->trackListWidget();
    list->reloadFromTimeline(timeline);
    fitRulerToContent();
    const auto rowOf = [&](const CKSTrack* track) {
        for (int i = 0; i < list->count(); ++i)
            if (CKSTrackWidget* each = list->trackAt(i); each && each->track() == track)
                return each;
        return static_cast<CKSTrackWidget*>(nullptr);
    };
    select(rowOf(overlay)->clipWidgetAt(0));
    panel->cutClip();
    ASSERT_EQ(overlay->clipCount(), 1);
    emit rowOf(overlay)->selectTrack();
    panel->setNeedleTime(3000);
    panel->setPastePositionFromNeedle();
    panel->pasteClips(true);

    ASSERT_EQ(overlay->clipCount(), 1);
    EXPECT_EQ(overlay->getClipByIndex(0)->getInPoint(), 14000 * kMsec);
    EXPECT_EQ(overlay->getClipByIndex(0)->getOutPoint(), 15000 * kMsec);
    EXPECT_EQ(overlay->getClipByIndex(0)->getTrimIn(), 0);
    ASSERT_EQ(timeline->videoTrackCount(), 4);
    const CKSTrack* added = timeline->getVideoTrackByIndex(3);
    ASSERT_EQ(added->clipCount(), 1);
    const CKSClip* pasted = added->getClipByIndex(0);
    EXPECT_EQ(pasted->getInPoint(), 3000 * kMsec);
    EXPECT_EQ(pasted->getOutPoint(), 15000 * kMsec);
    EXPECT_FLOAT_EQ(pasted->getSpeed(), 0.5f);
    ASSERT_NE(rowOf(added), nullptr);
    ASSERT_EQ(rowOf(added)->clipWidgets().size(), 1);
    EXPECT_EQ(rowOf(added)->clipWidgetAt(0)->getInPoint(), 3000);
    EXPECT_EQ(rowOf(added)->clipWidgetAt(0)->getOutPoint(), 15000);
    EXPECT_EQ(rowOf(overlay)->clipWidgets().size(), 1);
}

// The same for a slowed sound on an audio row.
TEST_F(KSTimeLineWidgetCommandsTest, APastedSlowSoundTakesARowWithRoomForItsSpan)
{
    showMainTrack({8000});
    fitRulerToContent();
    CKSTrackWidget* row = audioRowWithClip(0, 6000);
    CKSAudioTrack* audio = timeline->getAudioTrackByIndex(0);
    ASSERT_EQ(row->track(), audio);
    audio->getClipByIndex(0)->changeSpeed(0.5, false);
    ASSERT_EQ(audio->getClipByIndex(0)->getOutPoint(), 12000 * kMsec);
    ASSERT_NE(audio->addClip(audio->getClipByIndex(0)->currentPath.toQString(), 14000 * kMsec, 0,
                             1000 * kMsec),
              nullptr);
    CKSTrackListWidget* list = panel->trackListWidget();
    list->reloadFromTimeline(timeline);
    row = list->trackAt(list->rowOfTrack(mainRow()) + 1);
    ASSERT_EQ(row->track(), audio);
    select(row->clipWidgetAt(0));
    panel->cutClip();
    ASSERT_EQ(audio->clipCount(), 1);
    panel->setNeedleTime(3000);
    panel->setPastePositionFromNeedle();
    panel->pasteClips(false);

    ASSERT_EQ(audio->clipCount(), 1);
    EXPECT_EQ(audio->getClipByIndex(0)->getInPoint(), 14000 * kMsec);
    EXPECT_EQ(audio->getClipByIndex(0)->getOutPoint(), 15000 * kMsec);
    ASSERT_EQ(timeline->audioTrackCount(), 2);
    const CKSTrack* added = timeline->getAudioTrackByIndex(1);
    ASSERT_EQ(added->clipCount(), 1);
    EXPECT_EQ(added->getClipByIndex(0)->getInPoint(), 3000 * kMsec);
    EXPECT_EQ(added->getClipByIndex(0)->getOutPoint(), 15000 * kMsec);
    EXPECT_FLOAT_EQ(added->getClipByIndex(0)->getSpeed(), 0.5f);
}

} // namespace

namespace {

// A carried object's look as the project file keeps it: every attribute of
// its element but its time.
std::map<std::string, std::string> lookOf(const QByteArray& element)
{
    std::map<std::string, std::string> look;
    QXmlStreamReader reader(element);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement)
        continue;
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        if (attribute.name() != QLatin1String("inPoint"))
            look[attribute.name().toString().toStdString()] =
                attribute.value().toString().toStdString();
    return look;
}

// The element of the one caption, or sticker, starting at the time (ms), on
// any track; empty without one.
QByteArray carriedStartingAt(CKSTimeline* timeline, int64_t time, bool sticker)
{
    QList<QByteArray> found;
    for (unsigned i = 0; i < unsigned(timeline->videoTrackCount()); ++i) {
        CKSVideoTrack* track = timeline->getVideoTrackByIndex(i);
        std::vector<CKSTrackCaption*> captions;
        std::vector<CKSTrackSticker*> stickers;
        if (sticker)
            track->getStickersByTimelinePosition(time * kMsec + 1, stickers);
        else
            track->getCaptionsByTimelinePosition(time * kMsec + 1, captions);
        for (CKSTrackCaption* caption : captions)
            if (caption->getInPoint() == time * kMsec)
                found << CKSEngineManager::captionXml(caption->engineCaption());
        for (CKSTrackSticker* each : stickers)
            if (each->getInPoint() == time * kMsec)
                found << CKSEngineManager::stickerXml(each->engineSticker());
    }
    return found.size() == 1 ? found.front() : QByteArray();
}

// A pasted caption or sticker, copied or cut, looks as the one copied and
// stands where it stood: colours, outline and background go with a
// caption's text, placement, flips and opacity with a sticker.
TEST_F(KSTimeLineWidgetCommandsTest, APastedCarriedObjectKeepsItsLook)
{
    showMainTrack({8000});
    fitRulerToContent();
    const QString stickerPackage = QString::fromStdString(
        EkMakeAnimatedStickerPackage(folder + "/packages", "11111111-2222-3333-4444-555555555555"));
    struct Case {
        KSItemType type;
        QString path;
        std::function<QByteArray(QObject*)> restyle;
    } const cases[] = {
        {KSItemDefaultCaption, "default-caption",
         [](QObject* model) {
             auto* caption = dynamic_cast<CKSTrackCaption*>(model);
             caption->setTextColor({0.83f, 0.23f, 0.28f, 1});
             caption->setDrawOutline(true);
             caption->setOutlineColor({0, 0, 1, 1});
             caption->setOutlineWidth(4);
             caption->setBold(false);
             caption->setBackgroundColor({0, 0, 0, 0.5f});
             caption->setCaptionTranslation(QPointF(120, -80));
             return CKSEngineManager::captionXml(caption->engineCaption());
         }},
        {KSItemSticker, stickerPackage,
         [](QObject* model) {
             auto* sticker = dynamic_cast<CKSTrackSticker*>(model);
             sticker->setScale(1.5f);
             sticker->setRotationZ(30);
             sticker->setTranslation(QPointF(-200, 90));
             sticker->setHorizontalFlip(true);
             sticker->setOpacity(0.5f);
             return CKSEngineManager::stickerXml(sticker->engineSticker());
         }},
    };
    CKSTrackListWidget* list = panel->trackListWidget();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        panel->setNeedleTime(0);
        SKSAssetItemInfo item;
        item.itemType = c.type;
        item.filePath = c.path;
        item.name = "hello";
        item.duration = 1000000;
        panel->addItem(&item);
        // The new carrier at the start, of the case's kind.
        CKSClipWidget* carrier = nullptr;
        for (int row = 0; row < list->count(); ++row)
            if (CKSTrackWidget* widget = list->trackAt(row))
                for (CKSClipWidget* clip : widget->clipWidgets())
                    if (clip->getInPoint() == 0 && clip->getModelObject() &&
                        (c.type == KSItemSticker) ==
                            bool(dynamic_cast<CKSTrackSticker*>(clip->getModelObject())))
                        carrier = clip;
        ASSERT_TRUE(carrier);
        const std::map<std::string, std::string> look =
            lookOf(c.restyle(carrier->getModelObject()));

        select(carrier);
        panel->copyClip();
        panel->setNeedleTime(3000);
        panel->setPastePositionFromNeedle();
        panel->pasteClips(false);
        EXPECT_EQ(lookOf(carriedStartingAt(timeline, 3000, c.type == KSItemSticker)), look);

        // Cut, the copied look is all that is left of it.
        select(carrier);
        panel->cutClip();
        panel->setNeedleTime(6000);
        panel->setPastePositionFromNeedle();
        panel->pasteClips(false);
        EXPECT_EQ(lookOf(carriedStartingAt(timeline, 6000, c.type == KSItemSticker)), look);
    }
}

// A caption pasted onto its row before another clip there stands at the
// paste time with its caption, and the row's other clips keep their places.
TEST_F(KSTimeLineWidgetCommandsTest, ACaptionPastedBeforeAnotherClipOfItsRowKeepsItsCaption)
{
    showMainTrack({8000});
    fitRulerToContent();
    panel->setNeedleTime(0);
    SKSAssetItemInfo item;
    item.itemType = KSItemDefaultCaption;
    item.filePath = "default-caption";
    item.name = "hello";
    panel->addItem(&item);
    CKSTrackListWidget* list = panel->trackListWidget();
    const auto rowOf = [&](const CKSTrack* track) {
        for (int i = 0; i < list->count(); ++i)
            if (CKSTrackWidget* each = list->trackAt(i); each && each->track() == track)
                return each;
        return static_cast<CKSTrackWidget*>(nullptr);
    };
    CKSTrack* track = nullptr;
    for (int i = 0; i < list->count() && !track; ++i)
        if (CKSTrackWidget* each = list->trackAt(i);
            each && each->getTrackType() == Video && each->clipWidgets().size() == 1)
            track = each->track();
    ASSERT_NE(track, nullptr);
    // The caption's span, a paste time after it and a clip past the span
    // the pasted caption takes there.
    const int64_t length = track->getClipByIndex(0)->getOutPoint() / kMsec;
    const int64_t at = length + 1000;
    const int64_t next = 3 * length;
    ASSERT_GE(next, at + length);
    const QString path =
        timeline->getVideoTrackByIndex(1)->getClipByIndex(0)->currentPath.toQString();
    ASSERT_NE(track->addClip(path, next * kMsec, 0, 1000 * kMsec), nullptr);
    list->reloadFromTimeline(timeline);
    const std::map<std::string, std::string> look = lookOf(carriedStartingAt(timeline, 0, false));
    ASSERT_FALSE(look.empty());

    select(rowOf(track)->clipWidgetAt(0));
    panel->copyClip();
    emit rowOf(track)->selectTrack();
    panel->setNeedleTime(at);
    panel->setPastePositionFromNeedle();
    panel->pasteClips(true);

    EXPECT_EQ(lookOf(carriedStartingAt(timeline, at, false)), look);
    ASSERT_EQ(track->clipCount(), 3);
    const int64_t expected[][2] = {{0, length}, {at, at + length}, {next, next + 1000}};
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track->getClipByIndex(i)->getInPoint(), expected[i][0] * kMsec);
        EXPECT_EQ(track->getClipByIndex(i)->getOutPoint(), expected[i][1] * kMsec);
    }
    ASSERT_NE(rowOf(track), nullptr);
    ASSERT_EQ(rowOf(track)->clipWidgets().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rowOf(track)->clipWidgetAt(i)->getInPoint(), expected[i][0]) << i;
    EXPECT_EQ(steps().last(), "paste clip");
}

// The element of the one compound caption starting at the time (ms), on any
// track, with its items and without its in point; empty without one.
QString compoundStartingAt(CKSTimeline* timeline, int64_t time)
{
    QStringList found;
    for (unsigned i = 0; i < unsigned(timeline->videoTrackCount()); ++i) {
        std::vector<CKSTrackCompoundCaption*> captions;
        timeline->getVideoTrackByIndex(i)->getCompoundCaptionsByTimelinePosition(time * kMsec + 1,
                                                                                 captions);
        for (CKSTrackCompoundCaption* caption : captions) {
            if (caption->getInPoint() != time * kMsec)
                continue;
            QByteArray element;
            QXmlStreamWriter writer(&element);
            CKSEngineManager::writeCompoundCaption(writer, caption);
            found << QString::fromUtf8(element).remove(QRegularExpression(" inPoint=\"[0-9]*\""));
        }
    }
    return found.size() == 1 ? found.front() : QString();
}

// A pasted compound caption, copied or cut, keeps what the user made of it:
// the texts, fonts and colours of its items and the group's placement and
// opacity, not the package's placeholders.
TEST_F(KSTimeLineWidgetCommandsTest, APastedCompoundCaptionKeepsItsItemsAndPlacement)
{
    showMainTrack({8000});
    fitRulerToContent();
    SKSAssetItemInfo item;
    item.itemType = KSItemCompoundCaption;
    item.filePath = QString::fromStdString(
        EkMakeCompoundCaptionPackage(folder + "/packages", "22222222-2222-3333-4444-555555555555"));
    item.name = "pair";
    item.duration = 1000000;
    panel->setNeedleTime(0);
    panel->addItem(&item);
    CKSClipWidget* carrier = nullptr;
    CKSTrackListWidget* list = panel->trackListWidget();
    for (int row = 0; row < list->count(); ++row)
        if (CKSTrackWidget* widget = list->trackAt(row))
            for (CKSClipWidget* clip : widget->clipWidgets())
                if (dynamic_cast<CKSTrackCompoundCaption*>(clip->getModelObject()))
                    carrier = clip;
    ASSERT_TRUE(carrier);
    auto* compound = dynamic_cast<CKSTrackCompoundCaption*>(carrier->getModelObject());
    ASSERT_GE(compound->getCaptionCount(), 2);
    ASSERT_TRUE(compound->setText(0, "Big news"));
    ASSERT_TRUE(compound->setText(1, "told small"));
    ASSERT_TRUE(compound->setFontFamily(1, ""));
    ASSERT_TRUE(compound->setTextColor(0, {0.83f, 0.23f, 0.28f, 1}));
    compound->setRotationZ(30);
    compound->setScaleX(1.5f);
    compound->setScaleY(1.5f);
    compound->setCaptionTranslation(QPointF(120, -80));
    compound->setOpacity(0.5f);
    const QString look = compoundStartingAt(timeline, 0);
    ASSERT_FALSE(look.isEmpty());

    select(carrier);
    panel->copyClip();
    panel->setNeedleTime(3000);
    panel->setPastePositionFromNeedle();
    panel->pasteClips(false);
    EXPECT_EQ(compoundStartingAt(timeline, 3000).toStdString(), look.toStdString());

    // Cut, the copied record is all that is left of it.
    select(carrier);
    panel->cutClip();
    panel->setNeedleTime(6000);
    panel->setPastePositionFromNeedle();
    panel->pasteClips(false);
    EXPECT_EQ(compoundStartingAt(timeline, 6000).toStdString(), look.toStdString());
}

// The timeline effects starting at the time (ms), each as its element of
// the project file without its place (in point, row, adjustment name).
std::string effectSettingsAt(const QByteArray& project, int64_t time)
{
    QStringList settings;
    QXmlStreamReader reader(project);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement ||
            reader.name() != QLatin1String("timelineVideoFx") ||
            reader.attributes().value("inPoint") != QString::number(time * kMsec))
            continue;
        QString element;
        do {
            if (reader.isStartElement()) {
                element += '<' + reader.name();
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    if (attribute.name() != QLatin1String("inPoint") &&
                        attribute.name() != QLatin1String("uiIndex") &&
                        attribute.name() != QLatin1String("Adjust"))
                        element += ' ' + attribute.name() + '=' + attribute.value();
                element += '>';
            }
            reader.readNext();
        } while (!(reader.isEndElement() && reader.name() == QLatin1String("timelineVideoFx")));
        settings << element;
    }
    return settings.join('\n').toStdString();
}

// A pasted effect, filter or adjustment set keeps the strength and the
// parameters of the one copied, not those of a new one.
TEST_F(KSTimeLineWidgetCommandsTest, APastedEffectKeepsItsStrengthAndParameters)
{
    showMainTrack({16000});
    fitRulerToContent();
    const QString filterPackage = QString::fromStdString(
        EkMakeVideoFxPackage(folder + "/packages", "66666666-2222-3333-4444-555555555555"));
    struct SCase {
        KSItemType type;
        QString path;
        int64_t at, pastedAt;
    } const cases[] = {{KSItemFilter, filterPackage, 0, 4000},
                       {KSItemAdjust, QString(), 8000, 12000}};
    CKSTrackListWidget* list = panel->trackListWidget();
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        panel->setNeedleTime(c.at);
        SKSAssetItemInfo item;
        item.itemType = c.type;
        item.filePath = c.path;
        item.name = "look";
        item.duration = 3000000;
        panel->addItem(&item);
        std::vector<CKSTimelineFilter*> effects;
        timeline->getTimelineVideoFxList(effects);
        float strength = 0.25f;
        for (CKSTimelineFilter* fx : effects) {
            if (fx->getInPoint() != c.at * kMsec)
                continue;
            fx->setFilterIntensity(strength += 0.1f);
            if (fx->name().toQString() == "BasicImageAdjust")
                fx->setFloatVal("Brightness", 0.6);
        }
        const std::string copied = effectSettingsAt(projectXml(), c.at);
        ASSERT_FALSE(copied.empty());
        CKSClipWidget* widget = nullptr;
        for (int row = 1; row <= list->effectRowCount(); ++row)
            for (CKSClipWidget* clip : list->trackAt(row)->clipWidgets())
                if (clip->getInPoint() == c.at)
                    widget = clip;
        ASSERT_TRUE(widget);
        select(widget);
        panel->copyClip();
        panel->setNeedleTime(c.pastedAt);
        panel->setPastePositionFromNeedle();
        panel->pasteClips(false);
        EXPECT_EQ(effectSettingsAt(projectXml(), c.pastedAt), copied);
    }
}

// A caption's record carries the carrier's picture and the caption's text;
// a transition is not copied.
TEST_F(KSTimeLineWidgetCommandsTest, CopiedRecordsCarryWhatTheirKindNeeds)
{
    showMainTrack({4000, 4000});
    fitRulerToContent();
    SKSAssetItemInfo caption;
    caption.itemType = KSItemDefaultCaption;
    caption.name = "hello";
    panel->addItem(&caption);
    CKSTrackListWidget* list = panel->trackListWidget();
    CKSTrackWidget* captionRow = list->trackAt(list->rowOfTrack(mainRow()) - 1);
    ASSERT_EQ(captionRow->getTrackType(), Video);
    ASSERT_EQ(captionRow->clipWidgets().size(), 1);
    select(captionRow->clipWidgets().first());
    panel->copyClip();
    ASSERT_TRUE(manager->hasClipboardData());
    const SKSClipRecord record = manager->clipboard().first();
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.subtype, 0);
    EXPECT_EQ(record.mediaPath, ":/default_transparent.png");
    EXPECT_EQ(record.name, "hello");
    EXPECT_EQ(record.length, 3000);

    timeline->getVideoTrackByIndex(1)->setBuiltinTransition(0, "Fade");
    list->reloadFromTimeline(timeline);
    ASSERT_FALSE(mainRow()->transitionWidgets().isEmpty());
    select(mainRow()->transitionWidgets().first());
    panel->copyClip();
    EXPECT_EQ(manager->clipboard().first().mediaPath, ":/default_transparent.png");
}

// Main-track clips dragged down onto the empty row under the audio go to a
// row above the main row; the main row closes the gaps they leave, and its
// blocks stand where its clips now play.
TEST_F(KSTimeLineWidgetCommandsTest, MainClipsDroppedBelowTheRowsLeaveTheMainRowInStep)
{
    showMainTrack({4000, 3000, 3000, 4000});
    CKSTrackWidget* audioRow = audioRowWithClip(1000, 9000);
    ASSERT_NE(audioRow, nullptr);
    fitRulerToContent();
    CKSTrackListWidget* list = panel->trackListWidget();
    ASSERT_EQ(list->rowOfTrack(audioRow), list->rowOfTrack(mainRow()) + 1);

    CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
    // The first makes a row of its own, the second joins it.
    for (const int index : {3, 0}) {
        SCOPED_TRACE(index);
        CKSClipWidget* dragged = mainRow()->clipWidgetAt(index);
        select(dragged);
        const QPoint from = dragged->geometry().center();
        KSDrag(mainRow(), from, from + QPoint(100, mainRow()->height() + audioRow->height()));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        expectMainRowFollows(main);
    }
    EXPECT_EQ(main->clipCount(), 2) << "both clips left the main track";
    EXPECT_EQ(timeline->videoTrackCount(), 3) << "into one row above the main row";
}

// A main-track clip dragged off the rows, down or up, gets a row of its own;
// the main row closes the gap it leaves, and its blocks and the markers
// between them stand where its clips now play.
TEST_F(KSTimeLineWidgetCommandsTest, MainClipsGivenANewRowLeaveTheMainRowInStep)
{
    showMainTrack({4000, 3000, 3000, 4000});
    fitRulerToContent();
    CKSTrackListWidget* list = panel->trackListWidget();
    CKSVideoTrack* main = timeline->getVideoTrackByIndex(1);
    const struct {
        int index;
        int towards; // +1: the empty row under the rows; -1: the one over them.
    } drags[] = {{1, +1}, {0, -1}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.towards);
        const int rows = list->count();
        CKSClipWidget* dragged = mainRow()->clipWidgetAt(d.index);
        select(dragged);
        const QPoint from = dragged->geometry().center();
        const int emptyRow = d.towards > 0 ? list->rowOfTrack(mainRow()) + 1 : 0;
        const QRect target = list->visualItemRect(list->item(emptyRow));
        const QPoint to(from.x(), mainRow()->mapFrom(list->viewport(), target.center()).y());
        KSDrag(mainRow(), from, to);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(list->count(), rows + 1) << "the clip has a new row";

        expectMainRowFollows(main);
    }
    EXPECT_EQ(main->clipCount(), 2);
}

} // namespace
