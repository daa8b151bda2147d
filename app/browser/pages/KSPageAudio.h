#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/pages/KSBasePagePanel.h"

#include <QList>
#include <QStringList>

class CKSIconItem;
class CKSListWidget;
class CKSMusicPreviewPanel;

// The browser's audio tab: audio files, and the sound of video files, as
// music tiles behind an Import tile, with the preview bar under the list.
class CKSPageAudio : public CKSBasePagePanel {
    Q_OBJECT
public:
    explicit CKSPageAudio(QWidget* parent = nullptr);
    ~CKSPageAudio() override;

    QStringList audioPaths() const;
    // Appends every path, without a duplicate test (a draft being opened).
    void loadAudioPaths(const QStringList& paths);
    CKSListWidget* tileListWidget() const { return tileList; }
    CKSMusicPreviewPanel* previewPanel() const { return preview; }
    int tabCount() override { return 1; }

signals:
    void signalAssetAdd(const SKSAssetItemInfo* info);

public slots:
    void on_assetImport();
    void on_itemClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addAudioFile(const QString& path);
    bool containsAudio(const QString& path) const;

    CKSListWidget* tileList = nullptr;
    CKSMusicPreviewPanel* preview = nullptr;
    CKSIconItem* importItem = nullptr;
    QList<SKSAssetItemInfo*> records;
};
