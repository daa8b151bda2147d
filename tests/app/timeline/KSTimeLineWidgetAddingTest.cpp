// Adding browser items and dropped clips to the timeline through the panel,
// over a real streaming context with media and packages made as the tests run.

#include "app/player/dialogs/KSReminderWidget.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/timeline/KSTimeLinePanelFixture.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace {

class KSTimeLineWidgetAddingTest : public KSTimeLinePanelFixture {
protected:
    void SetUp() override
    {
        KSTimeLinePanelFixture::SetUp();
        firstStep = manager->undoHistory().size();
    }

    // The undo step names recorded since the fixture began.
    QStringList steps() const
    {
        QStringList names;
        const CKSUndoHistory& history = manager->undoHistory();
        for (int i = firstStep; i < history.size(); ++i)
            names << history.nameAt(i);
        return names;
    }

    SKSAssetItemInfo item(KSItemType type, const QString& path, int64_t duration = 3000000,
                          const QString& name = "item")
    {
        SKSAssetItemInfo info;
        info.itemType = type;
        info.filePath = path;
        info.name = name;
        info.duration = duration;
        return info;
    }

    // Sends enter, move and drop of local files at the point of the widget.
    bool dropLocalFile(QWidget* target, const QString& path, QPoint at = QPoint(300, 30))
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    CKSVideoTrack* mainTrack() const
    {
        CKSTimeline* current = manager->currentTimeline.data();
        return current ? current->getVideoTrackByIndex(1) : nullptr;
    }

    static QStringList rawEffectNames(CKSVideoClip* clip)
    {
        QStringList names;
        for (int i = 0; i < int(clip->rawFxCount()); ++i)
            names << clip->getRawFxByIndex(i)->name().toQString();
        return names;
    }

    int firstStep = 0;
};

// The first dropped file makes the timeline, sizes it to the picture's shown
// shape, at most 1280 x 720 (turned for a rotated file, widened for
// anamorphic pixels) and puts one clip with the default raw effects on the
// main track, recorded as one "createClip" step.
TEST_F(KSTimeLineWidgetAddingTest, AFirstLocalDropSizesTheTimelineAndAddsADefaultClip)
{
    struct Case {
        const char* name;
        const char* size;
        const char* extra;
        bool turned;
        int width, height;
    } const cases[] = {
        {"uhd.mp4", "3840x2160", "", false, 1280, 720},
        {"turned.mp4", "1920x1080", "", true, 720, 1280},
        {"odd.mp4", "1282x722", "", false, 1280, 720},
        {"anamorphic.mp4", "720x576", "-vf setsar=64/45", false, 1024, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QString path = makeClip(c.name, 2, c.size, c.extra);
        if (c.turned) {
            // Stored upright, shown a quarter turn round.
            const QString turned = path + ".turned.mp4";
            ASSERT_TRUE(KSRunFfmpeg("-i '" + path.toStdString() +
                                    "' -c copy -metadata:s:v:0 rotate=90 '" +
                                    turned.toStdString() + "'"));
            path = turned;
        }
        CKSTrackWidget* main = panel->trackListWidget()->mainRow();
        ASSERT_TRUE(dropLocalFile(main, path));
        CKSTimeline* current = manager->currentTimeline.data();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->videoResolution().imageWidth, c.width);
        EXPECT_EQ(current->videoResolution().imageHeight, c.height);
        ASSERT_NE(mainTrack(), nullptr);
        ASSERT_EQ(mainTrack()->clipCount(), 1);
        auto* clip = dynamic_cast<CKSVideoClip*>(mainTrack()->getClipByIndex(0));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(rawEffectNames(clip),
                  QStringList({"BasicImageAdjust", "Sharpen", "Tint", "Transform 2D",
                               "Mask Generator", "Transform 2D"}));
        EXPECT_EQ(clip->getRawFxByIndex(1)->getFloatVal("Amount"), 0.0);
        EXPECT_EQ(clip->getRawFxByIndex(0)->getAttachment("default"), "true");
        EXPECT_EQ(clip->getRawFxByIndex(5)->getAttachment("forMirror"), "true");
        EXPECT_EQ(clip->carrierType, CKSVideoClip::CarriesNothing);
        EXPECT_EQ(steps().count("createClip"), 1);
        EXPECT_EQ(steps().last(), "createClip");
        EXPECT_EQ(main->clipWidgets().size(), 1);
    }
}

// A drop lays its clip out by the file's duration rounded down to a grain
// (2 s shows as 1.98 s); once the model has the clip, the rows show its
// real times and trims, so the jump to the next edit lands on the cut
// itself and a copy of the clip is as long as the clip.
TEST_F(KSTimeLineWidgetAddingTest, DroppedClipsShowTheModelsTimes)
{
    CKSTrackWidget* main = panel->trackListWidget()->mainRow();
    ASSERT_TRUE(dropLocalFile(main, makeClip("first.mp4", 2, "320x240")));
    const QList<CKSClipWidget*> first = main->clipWidgets();
    ASSERT_EQ(first.size(), 1);
    const QPoint pastTheEnd(first[0]->x() + first[0]->width() + 40, 30);
    ASSERT_TRUE(dropLocalFile(main, makeClip("second.mp4", 3, "320x240"), pastTheEnd));

    ASSERT_EQ(mainTrack()->clipCount(), 2);
    const QList<CKSClipWidget*> widgets = main->clipWidgets();
    ASSERT_EQ(widgets.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const CKSClip* clip = mainTrack()->getClipByIndex(unsigned(i));
        EXPECT_EQ(widgets[i]->getInPoint(), clip->getInPoint() / 1000) << "clip " << i;
        EXPECT_EQ(widgets[i]->getOutPoint(), clip->getOutPoint() / 1000) << "clip " << i;
        EXPECT_EQ(widgets[i]->trimIn, clip->getTrimIn() / 1000) << "clip " << i;
        EXPECT_EQ(widgets[i]->trimOut, clip->getTrimOut() / 1000) << "clip " << i;
    }
    panel->seekToTime(0);
    panel->jumpToEditPoint(true);
    EXPECT_EQ(panel->needleTime(), mainTrack()->getClipByIndex(0)->getOutPoint() / 1000);
}

// A file that cannot be probed is refused at enter; one that turns out
// unprobeable at the drop (the drop goes where the enter was taken) is
// refused there, and the floating clip goes.
TEST_F(KSTimeLineWidgetAddingTest, AnUnprobeableFileIsRefusedAtEnterAndAtDrop)
{
    const QString broken = QString::fromStdString(folder) + "/broken.mp4";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    file.close();
    CKSTrackWidget* main = panel->trackListWidget()->mainRow();
    QMimeData brokenData;
    brokenData.setUrls({QUrl::fromLocalFile(broken)});
    QDragEnterEvent refused(QPoint(300, 30), Qt::MoveAction, &brokenData, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(main, &refused);
    EXPECT_FALSE(refused.isAccepted());

    QMimeData goodData;
    goodData.setUrls({QUrl::fromLocalFile(makeClip("good.mp4", 2, "320x240"))});
    QDragEnterEvent enter(QPoint(300, 30), Qt::MoveAction, &goodData, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    ASSERT_TRUE(enter.isAccepted());
    ASSERT_NE(panel->trackListWidget()->floatingClipWidget(), nullptr);
    QSignalSpy state(main, &CKSTrackWidget::clipAddStateChanged);
    QDropEvent drop(QPoint(300, 30), Qt::MoveAction, &brokenData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &drop);
    EXPECT_FALSE(drop.isAccepted());
    ASSERT_EQ(state.count(), 1);
    EXPECT_EQ(state.at(0).at(0).value<ClipAddState>(), AddIdle);
    EXPECT_EQ(panel->trackListWidget()->floatingClipWidget(), nullptr);
    EXPECT_TRUE(steps().isEmpty());
    EXPECT_EQ(mainTrack(), nullptr);
}

// A listed video or picture that cannot be read, added to the empty
// timeline from its tile, is refused with a word on why; the timeline stays
// empty, so the next file added becomes the main track's first clip.
TEST_F(KSTimeLineWidgetAddingTest, AnUnreadableFirstItemLeavesTheTimelineEmpty)
{
    const QString broken = QString::fromStdString(folder) + "/broken";
    for (const char* suffix : {".mp4", ".png"}) {
        QFile file(broken + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    const SKSAssetItemInfo cases[] = {item(KSItemVideo, broken + ".mp4", 0),
                                      item(KSItemImage, broken + ".png", 4000000)};
    for (const SKSAssetItemInfo& info : cases) {
        SCOPED_TRACE(info.filePath.toStdString());
        TearDown();
        SetUp();
        // A fresh draft has no timeline yet.
        manager->currentTimeline.clear();
        timeline = nullptr;
        panel->addItem(&info);
        CKSTrackWidget* main = panel->trackListWidget()->mainRow();
        EXPECT_EQ(main->track(), nullptr);
        EXPECT_TRUE(main->tipWidget()->isVisibleTo(main));
        EXPECT_TRUE(steps().isEmpty());
        const QList<CKSReminderWidget*> toasts = panel->findChildren<CKSReminderWidget*>();
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts[0]->findChild<QLabel*>("ptextlabel")->text(),
                  "This media file could not be read!");

        const SKSAssetItemInfo good = item(KSItemVideo, makeClip("good.mp4", 2, "320x240"));
        panel->addItem(&good);
        ASSERT_NE(mainTrack(), nullptr);
        EXPECT_EQ(mainTrack()->clipCount(), 1);
        EXPECT_EQ(main->clipWidgets().size(), 1);
        EXPECT_EQ(steps(), QStringList({"Create timeline", "add clip"}));
    }
}

// A video added from the browser goes before the clip under the needle, or
// after the last clip; it keeps its source path as "oriPath".
TEST_F(KSTimeLineWidgetAddingTest, AVideoGoesBeforeTheClipUnderTheNeedleOrAtTheEnd)
{
    showMainTrack({4000, 4000, 4000});
    fitRulerToContent();
    const QString second = makeClip("second.mp4", 2, "320x240");
    panel->setNeedleTime(5000);
    const SKSAssetItemInfo info = item(KSItemVideo, second, 2000000);
    panel->addItem(&info);
    ASSERT_EQ(mainTrack()->clipCount(), 4);
    EXPECT_EQ(mainTrack()->getClipByIndex(1)->getAttachment("oriPath"), second);
    EXPECT_EQ(KSModelLengths(mainTrack()), QList<int64_t>({4000, 2000, 4000, 4000}));

    panel->setNeedleTime(60000);
    panel->addItem(&info);
    ASSERT_EQ(mainTrack()->clipCount(), 5);
    EXPECT_EQ(mainTrack()->getClipByIndex(4)->getAttachment("oriPath"), second);
    EXPECT_EQ(steps(), QStringList({"add clip", "add clip"}));
    EXPECT_EQ(panel->trackListWidget()->mainRow()->clipWidgets().size(), 5);
}

// Sound cannot start a project: a desktop drop of a sound file on the empty
// timeline is refused at enter, also when the file is named as a video (a
// voice memo saved as .mp4).
TEST_F(KSTimeLineWidgetAddingTest, SoundAloneCannotStartAProjectFromTheDesktop)
{
    CKSTrackWidget* main = panel->trackListWidget()->mainRow();
    for (const char* name : {"tone.m4a", "voice.mp4"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 -c:a aac '" + path + "'"));
        EXPECT_FALSE(dropLocalFile(main, QString::fromStdString(path)));
        EXPECT_TRUE(main->clipWidgets().isEmpty());
        EXPECT_TRUE(steps().isEmpty());
    }
}

TEST_F(KSTimeLineWidgetAddingTest, MusicGoesToAnAudioRowAndNeedsAVideoFirst)
{
    const QString music = QString::fromStdString(folder) + "/tone.mp3";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 '" + music.toStdString() + "'"));
    // On an empty project the dialog asks for a video first.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    const SKSAssetItemInfo info = item(KSItemAudio, music, 2000000);
    panel->addItem(&info);
    EXPECT_TRUE(steps().isEmpty());

    showMainTrack({4000});

    fitRulerToContent();
    panel->addItem(&info);
    CKSTimeline* current = manager->currentTimeline.data();
    ASSERT_EQ(current->audioTrackCount(), 1);
    CKSAudioTrack* audio = current->getAudioTrackByIndex(0);
    ASSERT_EQ(audio->clipCount(), 1);
    EXPECT_EQ(audio->getClipByIndex(0)->getAttachment("oriPath"), music);
    EXPECT_EQ(steps(), QStringList({"add clip"}));
}

// Captions, compound captions and stickers go onto a new video row with a
// transparent carrier clip of their kind.
TEST_F(KSTimeLineWidgetAddingTest, CarriedItemsGoOntoANewRowWithTheirCarrierClip)
{
    showMainTrack({6000});
    fitRulerToContent();
    const std::string packages = folder + "/packages";
    const QString sticker =
        QString::fromStdString(EkMakeAnimatedStickerPackage(packages, "11111111-2222-3333-4444-555555555555"));
    const QString compound = QString::fromStdString(
        EkMakeCompoundCaptionPackage(packages, "22222222-2222-3333-4444-555555555555"));
    struct Case {
        KSItemType type;
        QString path;
        int carrierType;
    } const cases[] = {
        {KSItemDefaultCaption, "default-caption", CKSVideoClip::CarriesCaption},
        {KSItemCompoundCaption, compound, CKSVideoClip::CarriesCompoundCaption},
        {KSItemSticker, sticker, CKSVideoClip::CarriesSticker},
    };
    CKSTimeline* current = manager->currentTimeline.data();
    int videoTracks = int(current->videoTrackCount());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const SKSAssetItemInfo info = item(c.type, c.path, 3000000, "hello");
        panel->addItem(&info);
        ASSERT_EQ(current->videoTrackCount(), ++videoTracks);
        CKSVideoTrack* track = current->getVideoTrackByIndex(unsigned(videoTracks - 1));
        ASSERT_EQ(track->clipCount(), 1);
        auto* carrier = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(0));
        EXPECT_EQ(carrier->currentPath.toQString(), ":/default_transparent.png");
        EXPECT_EQ(carrier->carrierType, c.carrierType);
        EXPECT_EQ(carrier->getOutPoint() - carrier->getInPoint(), 3000 * kMsec);
    }
    EXPECT_EQ(steps().size(), 3);
}

TEST_F(KSTimeLineWidgetAddingTest, AdjustmentsAreNumberedTimelineEffects)
{
    showMainTrack({6000});
    fitRulerToContent();
    const SKSAssetItemInfo info = item(KSItemAdjust, "adjust");
    panel->addItem(&info);
    panel->addItem(&info);
    std::vector<CKSTimelineFilter*> effects;
    manager->currentTimeline->getTimelineVideoFxList(effects);
    ASSERT_EQ(effects.size(), 6u);
    QStringList names;
    QSet<QString> adjustNames;
    for (CKSTimelineFilter* fx : effects) {
        names << fx->name().toQString();
        adjustNames << fx->getAttachment("Adjust");
    }
    EXPECT_EQ(names.count("BasicImageAdjust"), 2);
    EXPECT_EQ(names.count("Sharpen"), 2);
    EXPECT_EQ(names.count("Tint"), 2);
    EXPECT_EQ(adjustNames, QSet<QString>({"filter0", "filter1"}));
    EXPECT_EQ(panel->trackListWidget()->nextAdjustFilterNumber(), 2u);
}

TEST_F(KSTimeLineWidgetAddingTest, ATransitionGoesToTheNearestCutUnlessTheClipIsTooShort)
{
    const QString transition = QString::fromStdString(
        EkMakeVideoTransitionPackage(folder + "/packages", "33333333-2222-3333-4444-555555555555"));
    showMainTrack({4000, 4000, 4000});
    fitRulerToContent();
    panel->setNeedleTime(11000);
    const SKSAssetItemInfo info = item(KSItemTransition, transition, 1000000, "wipe");
    panel->addItem(&info);
    // The needle in the last clip uses the cut between the last two.
    CKSTransition* made = mainTrack()->getTransitionBySourceClipIndex(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CKSVideoTransition*>(made)->displayName, "wipe");
    EXPECT_EQ(steps(), QStringList({"add clip"}));

    TearDown();
    SetUp();
    showMainTrack({100, 4000});
    fitRulerToContent();
    panel->setNeedleTime(50);
    panel->addItem(&info);
    EXPECT_EQ(mainTrack()->getTransitionBySourceClipIndex(0), nullptr);
    EXPECT_TRUE(steps().isEmpty());
}

// Bad items end the add with no model change and no undo step.
TEST_F(KSTimeLineWidgetAddingTest, BadItemsChangeNothing)
{
    showMainTrack({4000});
    fitRulerToContent();
    const SKSAssetItemInfo cases[] = {
        item(KSItemImport, makeClip("a.mp4", 1, "320x240")),
        item(KSItemVideo, QString()),
        item(KSItemSticker, QString::fromStdString(folder) + "/no-such-package.animatedsticker"),
        item(KSItemEffect, QString::fromStdString(folder) + "/no-such-package.videofx"),
        item(KSItemTransition, QString::fromStdString(folder) + "/no-such-package.videotransition"),
    };
    CKSTimeline* current = manager->currentTimeline.data();
    for (const SKSAssetItemInfo& info : cases) {
        SCOPED_TRACE(int(info.itemType));
        panel->addItem(&info);
        EXPECT_EQ(current->videoTrackCount(), 2);
        EXPECT_EQ(mainTrack()->clipCount(), 1);
        std::vector<CKSTimelineFilter*> effects;
        current->getTimelineVideoFxList(effects);
        EXPECT_TRUE(effects.empty());
    }
    EXPECT_TRUE(steps().isEmpty());
}

// A material let go on a new row whose package the engine refuses (here
// cut short) is named to the user, and the add leaves no row and no step.
TEST_F(KSTimeLineWidgetAddingTest, ADroppedMaterialThatDoesNotInstallIsNamed)
{
    showMainTrack({4000});
    fitRulerToContent();
    const std::string packages = folder + "/packages";
    struct SDropped {
        const char* title;
        int subtype;
        std::string package;
    } const cases[] = {
        {"filter", CKSClipWidget::FilterSubtype,
         EkMakeVideoFxPackage(packages, "44444444-2222-3333-4444-555555555555")},
        {"sticker", CKSClipWidget::StickerSubtype,
         EkMakeAnimatedStickerPackage(packages + "2", "55555555-2222-3333-4444-555555555555")},
    };
    CKSTimeline* current = manager->currentTimeline.data();
    CKSTrackWidget* row = panel->trackListWidget()->mainRow();
    for (const SDropped& dropped : cases) {
        SCOPED_TRACE(dropped.title);
        std::filesystem::resize_file(dropped.package,
                                     std::filesystem::file_size(dropped.package) / 2);
        AddedClipInfo added;
        added.filePath = QString::fromStdString(dropped.package);
        added.clipType = CKSClipWidget::EffectKind;
        added.effectType = dropped.subtype;
        added.outPoint = added.duration = 3000;
        panel->onAddedClip(
            row, new CKSEffectClipWidget(CKSClipWidget::EffectKind, dropped.subtype, row), added);
        QStringList toasts;
        for (CKSReminderWidget* toast : panel->findChildren<CKSReminderWidget*>())
            toasts << toast->findChild<QLabel*>("ptextlabel")->text();
        EXPECT_EQ(toasts.join("; ").toStdString(), "This material could not be installed!");
        qDeleteAll(panel->findChildren<CKSReminderWidget*>());
        EXPECT_EQ(current->videoTrackCount(), 2);
        EXPECT_EQ(current->getFirstTimelineVideoFx(), nullptr);
    }
    EXPECT_TRUE(steps().isEmpty());
}

TEST_F(KSTimeLineWidgetAddingTest, RelinkingMovesEveryClipOfThePathToTheReloadedItem)
{
    showMainTrack({3000, 3000});
    fitRulerToContent();
    const QString old = mainTrack()->getClipByIndex(0)->currentPath.toQString();
    for (unsigned i = 0; i < 2; ++i)
        mainTrack()->getClipByIndex(i)->setAttachment("oriPath", old);
    const QString reloaded = makeClip("reloaded.mp4", 10, "320x240");
    SKSAssetItemInfo info = item(KSItemVideo, reloaded, 10000000);
    QSignalSpy counted(panel.get(), &CKSTimeLineWidget::signalAssetRefCountChanged);
    panel->relinkAsset(&info, old);
    // The browser's use counts follow the clips to the reloaded file.
    ASSERT_FALSE(counted.isEmpty());
    EXPECT_EQ(counted.last().at(0).toStringList(), QStringList({reloaded, reloaded}));
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(mainTrack()->getClipByIndex(i)->currentPath.toQString(), reloaded);
        EXPECT_TRUE(mainTrack()->getClipByIndex(i)->getAttachment("oriPath").isEmpty());
    }
    EXPECT_EQ(panel->trackListWidget()->mainRow()->clipWidgets().first()->mediaPath(), reloaded);
}

} // namespace
