#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/player/frames/KSBasePanel.h"

#include <QStringList>

#include <array>
#include <cstdint>

class CKSBasePagePanel;
class CKSClipWidget;
class CKSMusicPreviewPanel;
class CKSPageAdjust;
class CKSPageAsset;
class CKSPageAudio;
class CKSPageCaption;
class CKSPageCaptionCompound;
class CKSPageEffect;
class CKSTimeLineWidget;
class QAbstractButton;
class QButtonGroup;
class QListWidget;
class QStackedWidget;
class QToolButton;

// The material browser in the upper left of the main edit window: a column
// of tab buttons beside a stack of pages, each page made the first time its
// tab is clicked. It gathers the pages' requests into signals of its own,
// relays cancelled adds to the timeline widget, passes the timeline's media
// use counts to the media page and follows a transition clicked on the
// timeline to the Transition tab.
class CKSBrowserPanel : public CKSBasePanel {
    Q_OBJECT
public:
    // The tabs in the order the click handler walks them; the compound
    // caption tab has a button that the column never shows.
    enum Tab {
        TabAsset,
        TabCaption,
        TabSticker,
        TabEffect,
        TabTransition,
        TabFilter,
        TabAdjust,
        TabAudio,
        TabCaptionCompound,
        TabCount
    };

    explicit CKSBrowserPanel(QWidget* parent = nullptr);
    ~CKSBrowserPanel() override;

    // The receiver of the relayed cancelled adds; pages made before it is
    // set relay nothing to it.
    void setTimeLineWidget(CKSTimeLineWidget* timeline) { m_timeline = timeline; }
    CKSTimeLineWidget* timeLineWidget() const { return m_timeline; }
    // Deselects every tile of the current page.
    void clearPageSelection();
    // Runs the media page's import and makes it the current page.
    void importMedia();
    // How far an asset preview has played, for the current page's tile.
    void previewProgress(int64_t position, int64_t length);
    // The files of the media and audio pages, saved with the draft.
    QStringList mediaPathList() const;
    QStringList audioPathList() const;
    // Fills the media and audio pages with the files a reopened draft saved.
    void loadPathLists(const QStringList& mediaPaths, const QStringList& audioPaths);

    CKSPageAsset* pageAsset() const { return m_pageAsset; }
    CKSPageAudio* pageAudio() const { return m_pageAudio; }
    // The audio page's music preview, or null.
    CKSMusicPreviewPanel* musicPreviewPanel() const;
    // The tab's page, or null before its first click.
    CKSBasePagePanel* page(Tab tab) const { return m_pages[tab]; }
    QToolButton* tabButton(Tab tab) const { return m_buttons[tab]; }
    int controlWidth() const { return m_controlWidth; }

public slots:
    void on_btnClicked(QAbstractButton* btn);
    void onCurrentTabChanged(int index);
    void on_ClipClickedbyTimeline(CKSClipWidget* clipWidget);
    void on_AssetRefCountChanged(const QStringList& paths, bool added);
    void on_ClearAssetRef();

signals:
    void assetPreview(const SKSAssetItemInfo* info);
    void signalAddItem(const SKSAssetItemInfo* info);
    void signalPreview(SKSAssetItemInfo* info);
    // The receivers may change the record: it is the panel's own copy, valid
    // during the emission.
    void reloadAsset(SKSAssetItemInfo* info, QString srcPath);
    void browserTabChanged();
    void noItemSelected();
    // The media and audio pages' drags that ended nowhere.
    void clipAddCancel(KSItemType type);

private:
    QWidget* buildTitleColumn();
    QToolButton* createTabButton(const QString& name);
    CKSBasePagePanel* createPage(Tab tab);
    CKSPageAsset* createAssetPage();
    CKSPageAudio* createAudioPage();
    CKSPageCaption* createCaptionPage();
    CKSPageCaptionCompound* createCaptionCompoundPage();
    CKSPageEffect* createEffectPage(const QList<int>& categories, bool scrollMode);
    CKSPageAdjust* createAdjustPage();
    void relayCancelToTimeline(QObject* sender);
    void relayCancelToTimeline(const QList<QListWidget*>& lists);
    void deselectCurrentPage();

    CKSTimeLineWidget* m_timeline = nullptr;
    QStackedWidget* m_stack = nullptr;
    QButtonGroup* m_group = nullptr;
    std::array<QToolButton*, TabCount> m_buttons{};
    std::array<CKSBasePagePanel*, TabCount> m_pages{};
    CKSPageAsset* m_pageAsset = nullptr;
    CKSPageAudio* m_pageAudio = nullptr;
    CKSPageCaption* m_pageCaption = nullptr;
    int m_controlWidth = 0;
};
