#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QListWidget>
#include <QPoint>

class CKSAssetDrag;
class CKSBaseItem;
class CKSIconItem;
class CKSListWidgetItemMusic;
class QAction;
class QMenu;

// The grid of the browser pages and edit panels: keeps one selected tile,
// drags tiles' records onto the timeline, reports drags that ended nowhere,
// offers the menus its owner supplies and turns double clicks into item or
// empty-space signals.
class CKSListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit CKSListWidget(QWidget* parent = nullptr);

    // A tile in a new item of that size hint: at row 1 (behind a leading
    // tile) when insertFirst, else at the end.
    CKSIconItem* addIconItem(QSize size, const SKSAssetItemInfo& info, bool insertFirst);
    CKSListWidgetItemMusic* addMusicItem(QSize size, const SKSAssetItemInfo& info);

    void selectItem(CKSBaseItem* tile);
    CKSBaseItem* selectedTile() const { return selected; }
    // Forgets the selected tile without touching it.
    void clearCurrentItem() { selected = nullptr; }
    void setSpaceMenu(QMenu* menu) { spaceMenu = menu; }
    void setItemMenu(QMenu* menu, const QList<QAction*>& actions);
    void setDragStartEnabled(bool enabled) { dragStartEnabled = enabled; }
    void setApplyMode(bool on) { applyMode = on; }
    bool isApplyMode() const { return applyMode; }

signals:
    void doubleClickedSpace();
    void clipAddCancel(KSItemType itemType);
    void noItemSelected();

public slots:
    void on_itemSelectChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CKSBaseItem* tileAt(const QPoint& position) const;
    void startDrag(CKSBaseItem* tile);

    bool applyMode = false;
    QMenu* spaceMenu = nullptr;
    QMenu* itemMenu = nullptr;
    QList<QAction*> itemActions;
    QListWidgetItem* pressedItem = nullptr;
    CKSBaseItem* selected = nullptr;
    bool dragStartEnabled = true;
    CKSAssetDrag* drag = nullptr;
};

// Sets the timeline's zoom that sizes clip pictures while dragging.
void setPixelsPerMillisecond(double pixelsPerMillisecond);
