#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QFrame>

// The base of the list tiles (materials, music, drafts): their item type and
// click signal, and what the browser asks of any tile without knowing its class.
class CKSBaseItem : public QFrame {
    Q_OBJECT
public:
    explicit CKSBaseItem(QWidget* parent = nullptr);

    // Shows or clears the tile's selection look.
    virtual void setSelected(bool selected) = 0;
    // A copy of the tile's record.
    virtual SKSAssetItemInfo assetInfo() = 0;
    int getItemType() const { return itemType; }

signals:
    void itemClicked();

protected:
    int32_t itemType = 0;
};
