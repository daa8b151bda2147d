#pragma once

#include "app/shell/KSMainEditWindow.h"
#include "app/shell/KSStartSettingWidget.h"

#include <QJsonArray>
#include <QMainWindow>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>

class CKSListWidgetItemDraft;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// One entry of the drafts index.
struct SKSDraftInfo {
    QString id;
    QString name;
    int64_t duration = 0;   // microseconds
    int64_t modifyTime = 0; // milliseconds since the epoch
};

// The home window, the first window the user sees: frameless and dark, with
// the big "Start" button and the saved drafts as tiles, newest first, which
// open, copy, rename and delete drafts. It opens at most one edit window at
// a time and hides while it is open.
class CKSStartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CKSStartWindow(QWidget* parent = nullptr);

    CKSMainEditWindow* editWindow() const { return m_editWindow; }
    QListWidget* draftList() const { return m_listWidget; }
    CKSListWidgetItemDraft* tileAt(int row) const;
    // Reads the index and rebuilds the tiles, newest first.
    void refreshDraftList();

    // Index entries, keyed by (modifyTime, id) so that two drafts saved in
    // the same millisecond both survive.
    using DraftMap = QMap<QPair<int64_t, QString>, SKSDraftInfo>;
    const DraftMap& drafts() const { return m_drafts; }
    // An id names exactly one folder directly inside the drafts folder.
    static bool isDraftId(const QString& draftsFolder, const QString& id);
    // Fits the window to a screen's free area and centres it there; its
    // title row stays on the screen whatever the window's least size.
    void placeOnScreen(const QRect& available);
    // The settings button's pop-up.
    CKSStartSettingWidget* settingWidget() const { return m_settingWidget; }

signals:
    void backHomeWindow();

public slots:
    void on_backStartWindow();
    void on_createNewProject();
    void on_listWidgetItemSelectionChanged();
    void on_listWidgetItemCopy(QListWidgetItem* item, int index);
    void on_listWidgetItemDeleted(QListWidgetItem* item, int index);
    void on_btnManage_clicked();
    void on_btnCancel_clicked();
    void on_btnVideoNew_clicked();
    void on_btnDel_clicked();
    void on_btnStartMinClicked();
    void on_btnStartHomeCloseClicked();
    void on_btnAccount_clicked();
    void on_listWidgetItemClicked(QListWidgetItem* item, int index);
    void on_listWidgetItemNameChange(QListWidgetItem* item, QString name);
    void fromNewProject();
    void onBackHome();
    // Opens the page of the settings pop-up's row, modal over this window.
    void onSettingWidgetArrowClick(CKSStartSettingWidget::SETTINGARROW arrow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* createTitleButtons(QWidget* parent);
    QWidget* createHeader(QWidget* parent);
    QWidget* createBody(QWidget* parent);
    QPushButton* addTextButton(const char* name, const QString& text, int width);
    // Makes the edit window and hides home; the list and Start stay
    // disabled until the window exists, so a second click makes no second.
    CKSMainEditWindow* openEditWindow();
    void addTile(const SKSDraftInfo& draft, const QString& folder);
    void updateDraftCount();
    bool confirmDelete();
    void removeItem(int row);

    void readDraftInfo(const QString& draftsFolder);
    void writeDraftInfo(const QString& draftsFolder);
    void copyDraft(const QString& draftsFolder, const SKSDraftInfo& source);
    void removeDrafts(const QString& draftsFolder, const QList<SKSDraftInfo>& drafts);
    static bool copyFolderEntries(const QString& source, const QString& target);
    void setTilesSelectState(bool on);
    // The settings button's menu shows the settings pop-up.
    void createSettingMenu(QToolButton* settingButton);

    QToolButton* m_btnVideoNew = nullptr;
    QLabel* m_draftsNum = nullptr;
    QWidget* m_btnContainer = nullptr;
    QPushButton* m_btnDel = nullptr;
    QFrame* m_lineDelCanl = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnManage = nullptr;
    QListWidget* m_listWidget = nullptr;
    CKSStartSettingWidget* m_settingWidget = nullptr;
    DraftMap m_drafts;
    // Index entries that are not drafts this window can read: written back
    // as they were, so that no entry is lost.
    QJsonArray m_foreignEntries;
    // The index did not parse: kept aside before it is next written.
    bool m_indexUnreadable = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
    // Not owned: the edit window deletes itself when closed.
    QPointer<CKSMainEditWindow> m_editWindow;
    // A closed edit window whose deferred delete is still pending.
    QPointer<CKSMainEditWindow> m_closingWindow;
};
