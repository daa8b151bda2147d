#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/player/frames/KSBasePanel.h"

#include <QStringList>

#include <cstdint>

class CKSClipWidget;
class CKSTimeLineWidget;

// The material browser as the main edit window sees it: the signals and
// slots the window wires. clipAddCancel stands for the media and audio
// pages' lists, whose own signal the browser passes on. Until the pages
// arrive it shows an empty media area under its title.
class CKSBrowserPanel : public CKSBasePanel {
    Q_OBJECT
public:
    explicit CKSBrowserPanel(QWidget* parent = nullptr);

    void setTimeLineWidget(CKSTimeLineWidget* timeline) { m_timeline = timeline; }
    CKSTimeLineWidget* timeLineWidget() const { return m_timeline; }
    void clearPageSelection();
    // Runs the media page's import and makes it the current page.
    void importMedia();
    // Shows how far an asset preview has played on the current page.
    void previewProgress(int64_t position, int64_t length);
    // The files of the media and audio pages, saved with the draft.
    QStringList mediaPathList() const;
    QStringList audioPathList() const;

public slots:
    void on_ClipClickedbyTimeline(CKSClipWidget* clipWidget);
    void on_AssetRefCountChanged(const QStringList& paths, bool added);
    void on_ClearAssetRef();

signals:
    void assetPreview(const SKSAssetItemInfo* info);
    void signalAddItem(const SKSAssetItemInfo* info);
    void signalPreview(SKSAssetItemInfo* info);
    void reloadAsset(SKSAssetItemInfo* info, QString path);
    void browserTabChanged();
    void noItemSelected();
    void clipAddCancel(KSItemType type);

private:
    CKSTimeLineWidget* m_timeline = nullptr;
};
