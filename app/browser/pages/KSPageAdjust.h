#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/pages/KSBasePagePanel.h"

class CKSIconItem;

// The Adjust tab: the one adjustment item, added or dragged onto the
// timeline.
class CKSPageAdjust : public CKSBasePagePanel {
    Q_OBJECT
public:
    explicit CKSPageAdjust(QWidget* parent = nullptr);

    CKSIconItem* adjustTile() const { return tile; }
    int tabCount() override { return 1; }

signals:
    void signalAddAdjust(const SKSAssetItemInfo* info);
    void clipAddCancel(KSItemType itemType);

public slots:
    void on_btnAddClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    CKSIconItem* tile = nullptr;
};
