#include "app/browser/online/KSEffectListWidget.h"

#include "app/browser/tiles/KSListWidget.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "app/browser/KSAssetDrag.h"
#include "tests/app/browser/KSBrowserTestSupport.h"
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

constexpr SKSMaterialCategory kFilters{2, 1, 0};
constexpr SKSMaterialCategory kTransitions{5, 0, 0};

int dragRuns = 0;
Qt::DropAction countDrag(QDrag*)
{
    ++dragRuns;
    return Qt::IgnoreAction;
}

class KSEffectListWidgetTest : public KSOnlineMaterialTest {
protected:
    void TearDown() override
    {
        delete list;
        KSOnlineMaterialTest::TearDown();
    }
    CKSEffectListWidget* makeList(const SKSMaterialCategory& category, bool applyMode = false)
    {
        list = new CKSEffectListWidget(category, nullptr, true, applyMode);
        list->resize(420, 300);
        list->show();
        return list;
    }
    void scrollToEnd()
    {
        QScrollBar* bar = list->listWidget()->verticalScrollBar();
        QCoreApplication::processEvents();
        emit bar->valueChanged(bar->maximum());
    }
    // Effect materials listed, with an engine timeline to preview them on.
    CKSTimeline* listEffectsOverTimeline(int count, bool applyMode = false,
                                         const QString& package = "videofx")
    {
        writeFilters(count, package);
        startServer();
        CKSTimeline* timeline = startEngine();
        makeList(kFilters, applyMode);
        EXPECT_TRUE(list->loadFirstPage());
        return timeline;
    }
    int coverRequests() const { return server->requests("/covers/").size(); }
    CKSIconItem* tile(int index) const { return list->tileOf(KSMaterialId(index)); }

    CKSEffectListWidget* list = nullptr;
};

} // namespace

TEST_F(KSEffectListWidgetTest, PagesOfThirtyOneThenTwelveOnlyAtTheEnd)
{
    writeFilters(50);
    startServer();
    makeList(kFilters);
    ASSERT_TRUE(list->loadFirstPage());
    EXPECT_EQ(list->listWidget()->count(), 31);
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_EQ(listRequests()[0].item("pageSize"), "31");
    EXPECT_EQ(listRequests()[0].item("pageNum"), "1");
    EXPECT_EQ(listRequests()[0].item("type"), "2");
    EXPECT_EQ(listRequests()[0].item("category"), "1");
    EXPECT_EQ(listRequests()[0].item("kind"), "") << "kind 0 is not sent";
    // Asking again after the first page has arrived sends nothing.
    EXPECT_TRUE(list->loadFirstPage());
    EXPECT_EQ(listRequests().size(), 1);

    // Moving the bar short of its end asks for nothing.
    QScrollBar* bar = list->listWidget()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    emit bar->valueChanged(bar->maximum() - 1);
    EXPECT_EQ(listRequests().size(), 1);

    // The centre pages by the size asked: page 2 of 12 repeats materials
    // already listed, which adds no tiles but moves on to page 3.
    scrollToEnd();
    ASSERT_EQ(listRequests().size(), 2);
    EXPECT_EQ(listRequests()[1].item("pageSize"), "12");
    EXPECT_EQ(listRequests()[1].item("pageNum"), "2");
    EXPECT_EQ(list->materialCount(), 31);
    const int expectedCounts[] = {36, 48, 50};
    for (int expected : expectedCounts) {
        scrollToEnd();
        EXPECT_EQ(list->materialCount(), expected);
    }
    EXPECT_EQ(listRequests().last().item("pageNum"), "5");
    EXPECT_EQ(list->totalCount(), 50);
    // Everything is listed: the end of the grid asks for nothing more.
    scrollToEnd();
    EXPECT_EQ(listRequests().size(), 5);
    EXPECT_EQ(list->listWidget()->count(), 50);
}

TEST_F(KSEffectListWidgetTest, CoversAreFetchedOnceThenReadFromTheCache)
{
    writeFilters(5);
    startServer();
    makeList(kFilters);
    ASSERT_TRUE(list->loadFirstPage());
    ASSERT_TRUE(KSWaitUntil([&] { return server->requests("/covers/", "end").size() == 5; }));
    ASSERT_TRUE(KSWaitUntil([&] {
        auto* cover = tile(4)->findChild<QLabel*>("item_cover");
        return !cover->pixmap(Qt::ReturnByValue).isNull();
    }));
    delete list;
    list = nullptr;

    makeList(kFilters);
    ASSERT_TRUE(list->loadFirstPage());
    QCoreApplication::processEvents();
    EXPECT_EQ(coverRequests(), 5) << "the second list reads the cover cache";
    EXPECT_FALSE(tile(0)->findChild<QLabel*>("item_cover")->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(KSEffectListWidgetTest, AnAnimatedWebpCoverShowsOnItsTile)
{
    SKSCatalogueMaterial animated{KSMaterialId(0)};
    animated.animatedCover = true;
    writeCatalogue({animated, SKSCatalogueMaterial{KSMaterialId(1)}});
    startServer();
    makeList(kFilters);
    ASSERT_TRUE(list->loadFirstPage());
    // Colour changes along the middle row of a tile's cover: the WebP shows
    // testsrc2's bars, the still PNG beside it one flat colour.
    auto colourChanges = [&](int index) {
        const QImage shown =
            tile(index)->findChild<QLabel*>("item_cover")->pixmap(Qt::ReturnByValue).toImage();
        int changes = 0;
        for (int x = 1; x < shown.width(); ++x)
            changes += shown.pixel(x, shown.height() / 2) != shown.pixel(x - 1, shown.height() / 2);
        return changes;
    };
    for (int index : {0, 1}) {
        auto* cover = tile(index)->findChild<QLabel*>("item_cover");
        ASSERT_TRUE(KSWaitUntil([&] { return !cover->pixmap(Qt::ReturnByValue).isNull(); }));
    }
    EXPECT_GT(colourChanges(0), 3);
    EXPECT_EQ(colourChanges(1), 0);
}

TEST_F(KSEffectListWidgetTest, ServerDownShowsTheNetworkMessageAndRetriesOnTheNextCall)
{
    writeFilters(2);
    startServer({"--fault", "list=500"});
    makeList(kFilters);
    EXPECT_FALSE(list->loadFirstPage());
    EXPECT_FALSE(list->loadFirstPage());
    EXPECT_EQ(listRequests().size(), 2);
    EXPECT_EQ(listRequests()[1].item("pageNum"), "1") << "the same page is asked again";
    // The message stands alone, whatever the list's mode.
    EXPECT_EQ(toastTexts(list), QStringList({" Network exception please try again ",
                                             " Network exception please try again "}));
    EXPECT_EQ(list->listWidget()->count(), 0);

    // A hidden list fails quietly.
    list->hide();
    EXPECT_FALSE(list->loadFirstPage());
    EXPECT_EQ(list->findChildren<CKSReminderWidget*>().size(), 2);
}

TEST_F(KSEffectListWidgetTest, ACategoryOfTypeZeroAsksForNothing)
{
    writeFilters(2);
    startServer();
    makeList(SKSMaterialCategory{0, 1, 0});
    EXPECT_FALSE(list->loadFirstPage());
    EXPECT_TRUE(listRequests().isEmpty());
}

TEST_F(KSEffectListWidgetTest, AClickDownloadsInstallsAndPreviewsAnEffectAtThePlayhead)
{
    CKSTimeline* timeline = listEffectsOverTimeline(2);
    QSignalSpy previews(list, &CKSEffectListWidget::signalPreview);
    ASSERT_FALSE(tile(1)->isDownloaded());

    click(tile(1));
    ASSERT_TRUE(KSWaitUntil([&] { return tile(1)->isDownloaded(); }));
    const SKSEffectInfo material = tile(1)->getMaterial();
    const QString package = QFileInfo(material.packagePath).path() + "/" + KSMaterialId(1) + "/" +
                            KSMaterialId(1) + ".videofx";
    EXPECT_EQ(tile(1)->assetInfo().filePath, package) << "unpacked beside the archive";
    // The cover is downloaded beside the package and may come after it.
    EXPECT_TRUE(KSWaitUntil([&] { return !tile(1)->assetInfo().cover.isNull(); }));

    // The tile is still the current one: its preview started by itself.
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(timeline->previewMode());
    EXPECT_EQ(timeline->previewStartPosition, 0);
    EXPECT_EQ(timeline->previewEndPosition(), 3000000);
    CKSTimelineFilter* effect = timeline->getFirstTimelineVideoFx();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->previewFlag);
    EXPECT_EQ(effect->getInPoint(), 0);
    EXPECT_EQ(effect->getDuration(), 3000000);
    EXPECT_EQ(effect->fxKind(), CKSTimelineFilter::PackagedFx);
    const int64_t tracks = timeline->videoTrackCount();

    // A second click previews again, replacing the first preview.
    click(tile(1));
    EXPECT_EQ(previews.size(), 2);
    std::vector<CKSTimelineFilter*> effects;
    timeline->getTimelineVideoFxList(effects);
    EXPECT_EQ(effects.size(), 1u);
    EXPECT_EQ(timeline->videoTrackCount(), tracks);

    timeline->setPreviewMode(false);
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
}

TEST_F(KSEffectListWidgetTest, ADownloadForATileNoLongerCurrentDoesNotPreview)
{
    CKSTimeline* timeline = listEffectsOverTimeline(2);
    QSignalSpy previews(list, &CKSEffectListWidget::signalPreview);
    QMetaObject::invokeMethod(tile(0), "signalbtnDownLoadClicked");
    ASSERT_TRUE(KSWaitUntil([&] { return tile(0)->isDownloaded(); }));
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(timeline->previewMode());
}

TEST_F(KSEffectListWidgetTest, AnArchiveWithoutPackageLeavesTheTileNotDownloaded)
{
    CKSTimeline* timeline = listEffectsOverTimeline(1, false, "none");
    click(tile(0));
    ASSERT_TRUE(KSWaitUntil([&] { return reloadShown(tile(0)); }));
    EXPECT_FALSE(tile(0)->isDownloaded());
    EXPECT_FALSE(QFile::exists(tile(0)->getMaterial().packagePath))
        << "the useless archive goes, so that a retry downloads again";
    EXPECT_TRUE(toastTexts(list).contains("The downloaded material holds no usable package!"));
    EXPECT_FALSE(timeline->previewMode());
    EXPECT_EQ(timeline->videoTrackCount(), 1);
}

TEST_F(KSEffectListWidgetTest, ARefusedInstallAddsNothingToTheTimeline)
{
    // A transition package listed among the filters: installing it as a
    // video effect is refused.
    CKSTimeline* timeline = listEffectsOverTimeline(1, false, "videotransition");
    QSignalSpy previews(list, &CKSEffectListWidget::signalPreview);
    click(tile(0));
    ASSERT_TRUE(KSWaitUntil([&] { return tile(0)->isDownloaded(); }));
    EXPECT_TRUE(tile(0)->assetInfo().filePath.endsWith(".videotransition"));
    EXPECT_TRUE(toastTexts(list).contains("This material could not be installed!"));
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(timeline->previewMode());
    EXPECT_EQ(timeline->videoTrackCount(), 1);
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
}

TEST_F(KSEffectListWidgetTest, AFailedDownloadShowsReloadAndARetryWorks)
{
    writeFilters(1);
    const QString archive = catalogue + "/files/" + KSMaterialId(0) + ".zip";
    const QString aside = archive + ".aside";
    ASSERT_TRUE(QFile::rename(archive, aside));
    const QString cover = catalogue + "/covers/c0.png";
    ASSERT_TRUE(QFile::rename(cover, cover + ".aside"));
    startServer();
    makeList(kFilters);
    ASSERT_TRUE(list->loadFirstPage());
    ASSERT_TRUE(KSWaitUntil([&] { return server->requests("/covers/", "end").size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(KSWaitUntil([&] { return reloadShown(tile(0)); }))
        << "a failed cover offers the retry";

    QMetaObject::invokeMethod(tile(0), "signalbtnDownLoadClicked");
    ASSERT_TRUE(KSWaitUntil([&] { return server->requests("/files/", "end").size() == 1; }));
    ASSERT_TRUE(KSWaitUntil([&] { return !toastTexts(list).isEmpty(); }));
    EXPECT_TRUE(reloadShown(tile(0)));
    EXPECT_FALSE(tile(0)->findChild<QLabel*>()->movie() &&
                 tile(0)->findChild<QLabel*>()->movie()->state() == QMovie::Running);
    EXPECT_EQ(server->requests("/covers/").size(), 2) << "the retry fetched the cover again";

    ASSERT_TRUE(QFile::rename(aside, archive));
    ASSERT_TRUE(QFile::rename(cover + ".aside", cover));
    QMetaObject::invokeMethod(tile(0), "signalbtnDownLoadClicked");
    ASSERT_TRUE(KSWaitUntil([&] { return tile(0)->isDownloaded(); }));
    EXPECT_FALSE(reloadShown(tile(0)));
    EXPECT_FALSE(tile(0)->assetInfo().filePath.isEmpty());
}

TEST_F(KSEffectListWidgetTest, ApplyModeHandsTheChoiceToTheOwner)
{
    CKSTimeline* timeline = listEffectsOverTimeline(2, true);
    dragRuns = 0;
    const CKSAssetDrag::Runner previousRunner = CKSAssetDrag::setRunner(countDrag);
    QSignalSpy chosen(list, &CKSEffectListWidget::signalAddCancelEffect);
    CKSListWidget* grid = list->listWidget();
    ASSERT_EQ(grid->count(), 3);
    auto* none = qobject_cast<CKSIconItem*>(grid->itemWidget(grid->item(0)));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getItemType(), KSItemNone);
    EXPECT_EQ(grid->item(0)->sizeHint(), QSize(65, 85));
    EXPECT_TRUE(grid->isApplyMode());

    click(none);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].value<SKSAssetItemInfo>().itemType, KSItemNone);

    // A not-downloaded tile is downloaded first, then handed over.
    click(tile(0));
    ASSERT_TRUE(KSWaitUntil([&] { return chosen.size() == 2; }));
    const SKSAssetItemInfo effect = chosen[1][0].value<SKSAssetItemInfo>();
    EXPECT_EQ(effect.itemType, KSItemFilter);
    EXPECT_EQ(CKSEffectListWidget::assetTypeFromPackagePath(effect.filePath), 0);
    EXPECT_TRUE(effect.filePath.endsWith(".videofx"));
    // Nothing is dragged out, not even a downloaded material: a press and a
    // long move start no drag.
    const QPoint start = grid->visualItemRect(grid->item(1)).center();
    KSSendListMouse(grid, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    KSSendListMouse(grid, QEvent::MouseMove, start + QPoint(80, 0), Qt::NoButton, Qt::LeftButton);
    KSSendListMouse(grid, QEvent::MouseButtonRelease, start + QPoint(80, 0), Qt::LeftButton,
                    Qt::NoButton);
    EXPECT_EQ(dragRuns, 0);
    // Add buttons never show in apply mode, even when hovered.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(tile(0)->findChild<QLabel*>("item_cover")->parentWidget(), &enter);
    EXPECT_FALSE(tile(0)->findChild<QToolButton*>("item_btn_add")->isVisibleTo(tile(0)));
    // Nothing of it reached the timeline.
    EXPECT_FALSE(timeline->previewMode());
    EXPECT_EQ(timeline->videoTrackCount(), 1);
    EXPECT_EQ(timeline->getFirstTimelineVideoFx(), nullptr);
    CKSAssetDrag::setRunner(previousRunner);
}

TEST_F(KSEffectListWidgetTest, TheAddButtonHandsTheTilesRecordOn)
{
    writeFilters(1);
    startServer();
    makeList(kFilters);
    ASSERT_TRUE(list->loadFirstPage());
    QString added;
    QObject::connect(list, &CKSEffectListWidget::signalAssetAdd,
            [&](const SKSAssetItemInfo* info) { added = info->name; });
    QMetaObject::invokeMethod(tile(0), "signalbtnAddClicked");
    EXPECT_EQ(added, "Material 0");
}

TEST_F(KSEffectListWidgetTest, WheelEventsStopAtTheList)
{
    struct Page : QWidget {
        int wheels = 0;
        void wheelEvent(QWheelEvent*) override { ++wheels; }
    } page;
    list = new CKSEffectListWidget(kFilters, &page, true, false);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(page.wheels, 0);
    list = nullptr; // the page deletes it
}

TEST(KSEffectListWidgetTypeTest, AssetTypeFromThePackageSuffix)
{
    const std::pair<const char*, int> cases[] = {
        {"/cache/M/a.videofx", 0},
        {"b.videotransition", 1},
        {"c.captionstyle", 2},
        {"d.animatedsticker", 3},
        {"e.compoundcaption", 7},
        {"f.captioncontext", 8},
        {"g.captionrenderer", 9},
        {"h.animatedstickeranimation", 16},
        {"i.animatedstickerinanimation", 17},
        {"j.animatedstickeroutanimation", 18},
        {"k.unknown", 0},
        {"no-suffix", 0},
        {"dotted.dir/no-suffix", 0},
        {"", 0},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(CKSEffectListWidget::assetTypeFromPackagePath(path), type) << path;
}

// Two clips on track 1: the first ends at firstEnd, the second lasts 3 s.
class KSTransitionPreviewTest : public KSEffectListWidgetTest {
protected:
    CKSVideoTrack* mainTrack(CKSTimeline* timeline, const QList<int64_t>& clipEnds)
    {
        const QString still = QString::fromStdString(m_folder) + "/still.png";
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(still);
        CKSVideoTrack* track = timeline->getVideoTrackByIndex(1);
        if (!track)
            track = timeline->appendVideoTrack();
        int64_t at = 0;
        for (int64_t end : clipEnds) {
            EXPECT_NE(track->addClip(still, at, 0, end - at), nullptr);
            at = end;
        }
        return track;
    }
    void listTransition()
    {
        writeCatalogue({{KSMaterialId(7), "videotransition", 5, 0, 0}});
        startServer();
    }
};

TEST_F(KSTransitionPreviewTest, TooShortAndSingleClipsAreRefused)
{
    listTransition();
    CKSTimeline* timeline = startEngine();
    CKSVideoTrack* track = mainTrack(timeline, {400000, 3400000});
    makeList(kTransitions);
    ASSERT_TRUE(list->loadFirstPage());
    QSignalSpy previews(list, &CKSEffectListWidget::signalPreview);
    CKSIconItem* transition = list->tileOf(KSMaterialId(7));
    click(transition);
    ASSERT_TRUE(KSWaitUntil([&] { return transition->isDownloaded(); }));
    EXPECT_TRUE(toastTexts(list).contains("The video is too short to add transition!"));
    EXPECT_EQ(track->getTransitionBySourceClipIndex(0), nullptr);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(timeline->previewMode());

    CKSTimeline* single = startEngine();
    mainTrack(single, {2000000});
    click(transition);
    EXPECT_TRUE(toastTexts(list).contains("You can only add transitions for more than two videos!"));
    EXPECT_TRUE(previews.isEmpty());
}

TEST_F(KSTransitionPreviewTest, ReplacesTheUsersTransitionAndPutsItBack)
{
    listTransition();
    CKSTimeline* timeline = startEngine();
    CKSVideoTrack* track = mainTrack(timeline, {400001, 3400001});
    CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
    ASSERT_NE(fade, nullptr);
    fade->setDuration(800000, 1);
    fade->displayName = "Soft fade";
    makeList(kTransitions);
    ASSERT_TRUE(list->loadFirstPage());
    QSignalSpy previews(list, &CKSEffectListWidget::signalPreview);
    CKSIconItem* transition = list->tileOf(KSMaterialId(7));
    click(transition);
    ASSERT_TRUE(KSWaitUntil([&] { return previews.size() == 1; }));

    auto* placed = dynamic_cast<CKSVideoTransition*>(track->getTransitionBySourceClipIndex(0));
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->previewFlag);
    EXPECT_EQ(placed->getNameOrPackageId(), KSMaterialId(7));
    EXPECT_EQ(placed->getDuration(), 800000);
    EXPECT_EQ(timeline->savedTransitionId, "Fade");
    EXPECT_EQ(timeline->previewEndPosition(), 400001 - 400000 + 800000);
    EXPECT_EQ(timeline->videoTrackCount(), 2) << "a transition needs no preview track";

    // A second preview keeps what the user had, not the first preview.
    click(transition);
    EXPECT_EQ(timeline->savedTransitionId, "Fade");

    timeline->setPreviewMode(false);
    auto* restored = dynamic_cast<CKSVideoTransition*>(track->getTransitionBySourceClipIndex(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->previewFlag);
    EXPECT_EQ(restored->getNameOrPackageId(), "Fade");
    // The name the user sees, and the draft keeps, comes back with it.
    EXPECT_EQ(restored->displayName, "Soft fade");
}
