#pragma once

#include "app/browser/KSBaseItem.h"

class QLabel;
class QListWidgetItem;
class QToolButton;

// The audio page's tile of one music or audio file: cover, title, duration
// and an add button shown while the pointer is over it.
class CKSListWidgetItemMusic : public CKSBaseItem {
    Q_OBJECT
public:
    CKSListWidgetItemMusic(QListWidgetItem* hostItem, const SKSAssetItemInfo& info,
                           QWidget* parent = nullptr);

    void setSelected(bool selected) override;
    SKSAssetItemInfo assetInfo() override { return info; }
    QListWidgetItem* hostItem() const { return host; }

signals:
    void signalAssetAdd(const SKSAssetItemInfo* info);

private slots:
    void on_btnAddClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QListWidgetItem* host = nullptr;
    SKSAssetItemInfo info;
    QToolButton* addButton = nullptr;
    QLabel* frameLabel = nullptr;
};
