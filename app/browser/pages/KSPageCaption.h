#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/pages/KSBasePagePanel.h"

class CKSEffectListWidget;
class CKSIconItem;
class QAbstractButton;
class QCheckBox;
class QPushButton;
class QStackedWidget;

// The browser's Caption tab: a default caption tile in front of the online
// caption styles, and a second tab that starts captions from the speech of
// the main track. The default caption carries no package; it previews and is
// dragged or added like any caption.
class CKSPageCaption : public CKSBasePagePanel {
    Q_OBJECT
public:
    explicit CKSPageCaption(QWidget* parent = nullptr);

    // Adds the default caption tile once and asks for the first page of
    // styles until it has arrived; run whenever the tab is shown.
    void ensureLoaded();
    void deselectDefaultCaption();
    CKSIconItem* defaultCaptionTile() const { return defaultCaption; }
    CKSEffectListWidget* effectList() const { return onlineList; }

    int tabCount() override;
    QListWidget* currentListWidget() override;
    void updatePreviewProgress(int64_t position, int64_t length) override;

signals:
    void clipAddCancel(KSItemType itemType);
    void signalIdentifyCaption(bool clearExisting);
    void signalAssetAdd(const SKSAssetItemInfo* info);
    void signalPreview(SKSAssetItemInfo* info);

public slots:
    void defaultCaptionAdd();
    void on_btnClicked(QAbstractButton* btn);
    void on_captionPreview(SKSAssetItemInfo* info);
    void onIdentifybtnClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void addDefaultCaptionTile();
    QWidget* makeIdentifyPanel();

    CKSEffectListWidget* onlineList = nullptr;
    QCheckBox* clearExistingBox = nullptr;
    CKSIconItem* defaultCaption = nullptr;
    QStackedWidget* tabs = nullptr;
    QList<QPushButton*> tabButtons;
    bool loaded = false;
};

// The online compound captions. The browser keeps no tab for it; its page
// serves the browser's click handler.
class CKSPageCaptionCompound : public CKSBasePagePanel {
    Q_OBJECT
public:
    explicit CKSPageCaptionCompound(QWidget* parent = nullptr);

    void ensureLoaded();
    CKSEffectListWidget* effectList() const { return onlineList; }

    int tabCount() override { return 1; }
    QListWidget* currentListWidget() override;
    void updatePreviewProgress(int64_t position, int64_t length) override;

signals:
    void signalAssetAdd(const SKSAssetItemInfo* info);
    void signalPreview(SKSAssetItemInfo* info);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    CKSEffectListWidget* onlineList = nullptr;
    bool loaded = false;
};
