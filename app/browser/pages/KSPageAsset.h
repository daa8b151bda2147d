#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/pages/KSBasePagePanel.h"

#include <QList>
#include <QStringList>

class CKSEngineManager;
class CKSIconItem;
class CKSListWidget;
class QAbstractButton;
class QAction;
class QListWidgetItem;
class QMenu;

// The browser's media tab: the local video, audio and image files of the
// draft as tiles behind an Import tile. Files come from the file dialog,
// desktop drops or the draft's list; each is probed for its duration, marked
// when missing, counted by its uses on the timeline, deleted after a question
// and replaced through Reload.
class CKSPageAsset : public CKSBasePagePanel {
    Q_OBJECT
public:
    explicit CKSPageAsset(QWidget* parent = nullptr);
    ~CKSPageAsset() override;

    // The media files in tile order.
    QStringList assetPaths() const;
    // Appends every path, without a duplicate test (a draft being opened).
    void loadAssetPaths(const QStringList& paths);
    // Each tile ends with the number of entries naming its file.
    void refreshUseCounts(const QStringList& pathList, bool isAdd);
    void clearUseCounts();

    void updatePreviewProgress(int64_t position, int64_t length) override;
    int tabCount() override { return 2; }
    QListWidget* currentListWidget() override;

    CKSIconItem* importTile() const { return importItem; }

signals:
    void assetPreview(const SKSAssetItemInfo* info);
    void assetAdd(const SKSAssetItemInfo* info);
    void reloadAsset(const SKSAssetItemInfo* info, QString srcPath);
    void noItemSelected();

public slots:
    void on_assetImport();
    void addBtnClicked();
    void on_actionTriggered();
    void on_itemClicked(QListWidgetItem* item);
    void on_importFromLocale(QString path);
    void on_btnClicked(QAbstractButton*) {}
    void on_itemDoubleClicked(QListWidgetItem*) {}

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Action { ActionImport = 2, ActionDelete = 3, ActionReload = 4 };

    // Lists each file of a known media type; the others are named in one
    // reminder rather than dropped without a word.
    void importFiles(const QStringList& paths);
    void addAssetFile(const QString& path, bool insertFirst);
    bool containsAsset(const QString& path) const;
    int removeAssetRecord(const SKSAssetItemInfo& record);
    bool isUsedOnTimeline(const QString& path) const;
    void deleteCurrentAsset();
    void reloadCurrentAsset();
    CKSIconItem* currentTile() const;
    QList<CKSIconItem*> mediaTiles() const;
    void centreImportTile();
    QAction* makeAction(const QString& text, Action action);

    CKSIconItem* importItem = nullptr;
    CKSListWidget* tileList = nullptr;
    QList<SKSAssetItemInfo*> records;
    QMenu* spaceMenu = nullptr;
    QMenu* itemMenu = nullptr;
    CKSEngineManager* engineManager = nullptr;
};
