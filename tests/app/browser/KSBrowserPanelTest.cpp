/*
 * Drives the browser panel by clicking its tab buttons and watches which page is shown, which
 * requests reach the material server and which signals the panel passes on. The fixture's server
 * answers list requests with error 500, so pages open without online materials, and the count of
 * list requests tells how often a page tried to load. The asset and audio pages exist from the
 * start, while the effect page is made at its first click.
 */
#include "app/browser/KSBrowserPanel.h"

#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/browser/pages/KSPageAsset.h"
#include "app/browser/pages/KSPageAudio.h"
#include "app/browser/pages/KSPageCaption.h"
#include "app/browser/pages/KSPageEffect.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/timeline/KSClipWidget.h"
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

namespace {

class KSBrowserPanelTest : public KSOnlineMaterialTest {
protected:
    // The base fixture comes first; the filters are written and the server is running before the
    // panel is built, so its first request already meets the error.
    void SetUp() override
    {
        KSOnlineMaterialTest::SetUp();
        writeFilters(1);
        startServer({"--fault", "list=500"});
        panel = std::make_unique<CKSBrowserPanel>();
        panel->resize(800, 500);
    }
    void TearDown() override
    {
        // The panel goes before the base fixture is taken down, the reverse of the order in SetUp.
        panel.reset();
        KSOnlineMaterialTest::TearDown();
    }
    QWidget* currentPage() const
    {
        return panel->findChild<QStackedWidget*>("stackedWidget")->currentWidget();
    }
    void clickTab(CKSBrowserPanel::Tab tab) { panel->tabButton(tab)->click(); }
    // Icons have no equality operator, so both are rendered at the same size and compared pixel by
    // pixel.
    bool hasCheckedIcon(CKSBrowserPanel::Tab tab, const char* icon) const
    {
        const QImage shown = panel->tabButton(tab)->icon().pixmap(37).toImage();
        return shown ==
               QIcon(QString(":/res/images/browser/%1_checked.png").arg(icon)).pixmap(37).toImage();
    }

    std::unique_ptr<CKSBrowserPanel> panel;
};

} // namespace

TEST_F(KSBrowserPanelTest, StartsOnTheMediaPageWithAssetChecked)
{
    EXPECT_EQ(currentPage(), panel->pageAsset());
    EXPECT_TRUE(panel->tabButton(CKSBrowserPanel::TabAsset)->isChecked());
    EXPECT_TRUE(hasCheckedIcon(CKSBrowserPanel::TabAsset, "btn_asset"));
    EXPECT_FALSE(hasCheckedIcon(CKSBrowserPanel::TabAudio, "btn_audio"));
    EXPECT_NE(panel->pageAudio(), nullptr);
    EXPECT_EQ(panel->page(CKSBrowserPanel::TabEffect), nullptr);
    EXPECT_EQ(panel->objectName(), "base_panel");
    EXPECT_EQ(panel->tabButton(CKSBrowserPanel::TabAsset)->text(), "  Asset");
    EXPECT_TRUE(panel->tabButton(CKSBrowserPanel::TabCaptionCompound)->isHidden());
}

TEST_F(KSBrowserPanelTest, EffectClickedTwiceMakesOnePageAndLoadsTwice)
{
    clickTab(CKSBrowserPanel::TabEffect);
    CKSBasePagePanel* effects = panel->page(CKSBrowserPanel::TabEffect);
    ASSERT_NE(qobject_cast<CKSPageEffect*>(effects), nullptr);
    EXPECT_EQ(currentPage(), effects);
    EXPECT_EQ(effects->tabCount(), 11);
    // The media page's navigation width, measured when it was made.
    EXPECT_GT(panel->controlWidth(), 0);
    EXPECT_EQ(effects->getControlWidth(), panel->controlWidth());
    // Taken after the first click, so the difference below belongs to the second click alone.
    const int requests = listRequests().size();
    clickTab(CKSBrowserPanel::TabEffect);
    EXPECT_EQ(panel->page(CKSBrowserPanel::TabEffect), effects);
    EXPECT_EQ(listRequests().size(), requests + 1) << "each click asks the page to load";
    EXPECT_EQ(panel->findChildren<CKSPageEffect*>().size(), 1);
}

// A tab whose first page of materials cannot be had says so when it is
// opened, and again on each try, rather than showing an empty page.
TEST_F(KSBrowserPanelTest, AnOpenedTabWhoseMaterialsCannotBeHadSaysSo)
{
    panel->show();
    // Effect is opened twice and Sticker once, which makes three failed loads on two pages.
    for (CKSBrowserPanel::Tab tab :
         {CKSBrowserPanel::TabEffect, CKSBrowserPanel::TabSticker, CKSBrowserPanel::TabEffect}) {
        clickTab(tab);
        ASSERT_EQ(currentPage(), panel->page(tab));
    }
    QStringList shown;
    // Two texts come from the effect page and one from the sticker page.
    for (QWidget* page :
         {panel->page(CKSBrowserPanel::TabEffect), panel->page(CKSBrowserPanel::TabSticker)})
        shown << toastTexts(page);
    const QString message = " Network exception please try again ";
    EXPECT_EQ(shown, QStringList({message, message, message}));
}

TEST_F(KSBrowserPanelTest, EveryTabChangeDeselectsTheNewPageAndIsAnnouncedOnce)
{
    QSignalSpy changed(panel.get(), &CKSBrowserPanel::browserTabChanged);
    clickTab(CKSBrowserPanel::TabCaption);
    EXPECT_EQ(changed.size(), 1);
    auto* caption = qobject_cast<CKSPageCaption*>(panel->page(CKSBrowserPanel::TabCaption));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->currentListWidget()->count(), 1) << "the default caption";
    // Selected by hand, so that coming back to the page has something to clear.
    caption->defaultCaptionTile()->setSelected(true);
    // Shown three times with the centre down: one default caption, a retry each time.
    const int requests = listRequests().size();
    clickTab(CKSBrowserPanel::TabAdjust);
    clickTab(CKSBrowserPanel::TabCaption);
    EXPECT_EQ(changed.size(), 3);
    // The selected tile's cover carries this colour in its style sheet; its absence shows that the
    // selection was cleared.
    EXPECT_FALSE(caption->defaultCaptionTile()->findChild<QLabel*>("item_cover")->styleSheet().contains(
        "#007AFF"));
    clickTab(CKSBrowserPanel::TabCaption);
    EXPECT_EQ(changed.size(), 3) << "the same tab again changes nothing";
    // One request for the return from Adjust and one for the repeated click: loading follows
    // clicks, not tab changes.
    EXPECT_EQ(listRequests().size(), requests + 2);
    EXPECT_EQ(caption->currentListWidget()->count(), 1);
    EXPECT_TRUE(hasCheckedIcon(CKSBrowserPanel::TabCaption, "btn_caption"));
    EXPECT_FALSE(hasCheckedIcon(CKSBrowserPanel::TabAsset, "btn_asset"));
}

TEST_F(KSBrowserPanelTest, LeavingAudioClosesTheMusicPreview)
{
    clickTab(CKSBrowserPanel::TabAudio);
    EXPECT_EQ(currentPage(), panel->pageAudio());
    CKSMusicPreviewPanel* preview = panel->musicPreviewPanel();
    ASSERT_NE(preview, nullptr);
    // Fixes the maximum height at 60, so the zero read after the tab change can only come from
    // folding.
    preview->setFixedHeight(60);
    preview->show();
    clickTab(CKSBrowserPanel::TabFilter);
    EXPECT_EQ(preview->maximumHeight(), 0) << "the preview folded away";
}

TEST_F(KSBrowserPanelTest, ATransitionClickedOnTheTimelineSelectsTheTransitionTab)
{
    // A null clip must be accepted and, like the video clip after it, leaves the current page
    // alone.
    panel->on_ClipClickedbyTimeline(nullptr);
    CKSClipWidget video(CKSClipWidget::VideoKind);
    panel->on_ClipClickedbyTimeline(&video);
    EXPECT_EQ(currentPage(), panel->pageAsset());
    CKSClipWidget transition(CKSClipWidget::TransitionKind);
    panel->on_ClipClickedbyTimeline(&transition);
    EXPECT_EQ(currentPage(), panel->page(CKSBrowserPanel::TabTransition));
    EXPECT_TRUE(panel->tabButton(CKSBrowserPanel::TabTransition)->isChecked());
}

TEST_F(KSBrowserPanelTest, UseCountsReachTheMediaPage)
{
    const QString still = QString::fromStdString(m_folder) + "/still.png";
    QImage(64, 36, QImage::Format_RGB32).save(still);
    panel->pageAsset()->loadAssetPaths({still});
    EXPECT_EQ(panel->mediaPathList(), QStringList({still}));
    // The same path is listed twice, and each occurrence counts: the tile must show 2, not 1.
    panel->on_AssetRefCountChanged({still, still}, true);
    auto* grid = qobject_cast<CKSListWidget*>(panel->pageAsset()->currentListWidget());
    ASSERT_NE(grid, nullptr);
    CKSIconItem* tile = nullptr;
    for (int row = 0; row < grid->count(); ++row) {
        // A row's widget need not be an icon tile; the cast gives null for others and the loop
        // passes over them.
        auto* candidate = qobject_cast<CKSIconItem*>(grid->itemWidget(grid->item(row)));
        if (candidate && candidate->assetInfo().filePath == still)
            tile = candidate;
    }
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getUseCount(), 2);
    panel->on_ClearAssetRef();
    EXPECT_EQ(tile->getUseCount(), 0);
}

TEST_F(KSBrowserPanelTest, PagesRelayTheirRequests)
{
    QSignalSpy added(panel.get(), &CKSBrowserPanel::signalAddItem);
    clickTab(CKSBrowserPanel::TabAdjust);
    auto* adjust = panel->page(CKSBrowserPanel::TabAdjust);
    // Emits the tile's signal by name, without going through its button; one announcement from the
    // panel shows that the page is wired to it once.
    QMetaObject::invokeMethod(adjust->findChild<CKSIconItem*>(), "signalbtnAddClicked");
    EXPECT_EQ(added.size(), 1);
    // The hidden compound caption tab still makes and wires its page.
    clickTab(CKSBrowserPanel::TabCaptionCompound);
    EXPECT_NE(qobject_cast<CKSPageCaptionCompound*>(currentPage()), nullptr);
}
