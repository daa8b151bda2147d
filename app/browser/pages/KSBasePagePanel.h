#pragma once

#include <QFrame>
#include <QList>
#include <QListView>

#include <cstdint>

class CKSIconItem;
class QDragEnterEvent;
class QPushButton;
class QListWidget;
class QVBoxLayout;

// The common frame of the browser's pages: a navigation row of fixed height
// on top and a sub-container below it, plus the small interface through which
// the browser panel reaches a page's tile lists without knowing its class.
class CKSBasePagePanel : public QFrame {
    Q_OBJECT
public:
    CKSBasePagePanel(QWidget* parent, int controlWidth);
    ~CKSBasePagePanel() override;

    QWidget* navigationWidget() const;
    QWidget* subContainer() const;
    int getControlWidth() const { return controlWidth; }

    // The preview position and length (microseconds) of the item playing in
    // the player; a page forwards them to its selected tile.
    virtual void updatePreviewProgress(int64_t position, int64_t length);
    // The number of navigation tabs the page shows.
    virtual int tabCount();
    // The page's main tile list, or null.
    virtual QListWidget* currentListWidget();
    // Further tile lists (one per category, for example).
    virtual QList<QListWidget*> listWidgets();

protected:
    void setControlWidth(int width) { controlWidth = width; }
    // Pages take drags only while the cursor is over their sub-container.
    void acceptDragInSubContainer(QDragEnterEvent* event);

private:
    struct SLayout;
    int32_t controlWidth = 0;
    SLayout* ui = nullptr;
};

// How every icon page shows its tiles: left to right, single selection,
// 20 px spacing, static, no horizontal scroll bar, 30 px vertical steps.
void setupTileListView(QListView* view, QListView::ViewMode mode);

// A checkable tab button of a page's navigation row, 80 x 40.
QPushButton* makePageTabButton(const QString& title, const char* objectName, QWidget* parent);
// The navigation row of a one-tab page: its checked title button
// ("btn_checkedonly") and a stretch.
void addSingleTabButton(CKSBasePagePanel* page, const QString& title);
// The tile widget of the grid's current item, or null.
CKSIconItem* currentTileOf(QListWidget* grid);

// Unpacks a downloaded material archive into the destination folder. The
// entries are checked first: an absolute name, a name that leaves the folder
// or a symbolic link refuses the whole archive, and nothing is written. False
// for a missing, unreadable or refused archive and when extraction fails.
bool ExtractAssetBag(const QString& archivePath, const QString& destination);
