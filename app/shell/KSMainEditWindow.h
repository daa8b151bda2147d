#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdint>

class CKSBrowserPanel;
class CKSEditPanel;
class CKSEngineManager;
class CKSExportDialog;
class CKSPlayerPanel;
class CKSTimeLineWidget;
class QAction;
class QCloseEvent;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QToolButton;

// The editor's main window: frameless, with a title bar of its own, the
// material browser, the player and the edit panel side by side above the
// timeline, the main menu on the title bar's menu button and a hidden
// shortcut menu that names the editing keys. The keys themselves reach the
// window through the application's globalMousePressed; the actions' key
// sequences are for display only.
class CKSMainEditWindow : public QMainWindow, public CEkDummyStreamingContextCallback {
    Q_OBJECT
public:
    explicit CKSMainEditWindow(QWidget* parent = nullptr);
    ~CKSMainEditWindow() override;

    bool isPlayerPlaying() const;
    // Opens the saved draft of that id in this window under that name. A
    // draft that cannot be read leaves the new default timeline.
    void resumeDraft(const QString& name, const QString& id);
    // The first action whose data text is the name; null when none.
    QAction* findAction(const QString& name) const;

    CKSBrowserPanel* browserPanel() const { return m_browserPanel; }
    CKSPlayerPanel* playerPanel() const { return m_playerPanel; }
    CKSEditPanel* editPanel() const { return m_editPanel; }
    CKSTimeLineWidget* timeLineWidget() const { return m_timeLineWidget; }
    QMenu* shortcutMenu() const { return m_shortcutMenu; }
    QLabel* draftNameLabel() const { return m_draftNameLabel; }
    const QList<QAction*>& actionList() const { return m_actions; }
    bool isExitRequested() const { return m_exitRequested; }
    // The export dialog while it runs, else null.
    CKSExportDialog* exportDialog() const;

    // The compile reports go to the export dialog while it runs.
    void onCompileProgress(CEkProjTimeline* timeline, int32_t progress) override;
    void onCompileCompleted(CEkProjTimeline* timeline, bool flag, int32_t resultCode,
                            const CEkString& errorText, int32_t value) override;
    // Playback reports move the needle, the player and asset previews.
    void onPlaybackTimelinePosition(CEkProjTimeline* timeline, int64_t position) override;
    void onPlaybackStopped(CEkProjTimeline* timeline) override;
    void onPlaybackEOF(CEkProjTimeline* timeline) override;

    QLabel* autoSaveLabel() const { return m_autoSaveLabel; }
    QWidget* titleBar() const { return m_titleBar; }
    // The second player while the preview is shown full screen, else null.
    CKSPlayerPanel* fullscreenPlayer() const;
    // The dimming cover once it was first shown, else null.
    QWidget* windowCover() const { return m_cover; }

signals:
    void backHomeWindow();
    void createNewProject();

public slots:
    void seek();
    void delayInitParam();
    void delayShowMax();
    void onPixPerMsecChanged(double pixelsPerMillisecond);
    void on_btnMinClicked();
    void on_btnMaxClicked();
    void on_btnCloseClicked();
    void on_btnShortcutClicked();
    void on_btnTriggered();
    void on_exportClicked();
    void on_assetPreview(const SKSAssetItemInfo* info);
    void on_globalMousePressed(QEvent* event);
    void autoSaveDraft();
    void on_PlayerFullscreen();
    void on_PlayerNormal();
    void on_PreviewItem(SKSAssetItemInfo* info);
    void on_ReloadAsset(SKSAssetItemInfo* info, QString path);
    void on_ShowMainWindowCover(const bool& show);
    void on_BrowserTabChanged();
    void on_NoAssetSelected();
    void onNeedleMouseisPressedbyTimeline(bool pressed);
    void onNoClipClickedForSeek(int64_t time);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Drags the frameless window by its title bar and snaps it to the
    // screen's edges; never consumes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createTitleBar();
    void createCentralLayout(QWidget* titleBar);
    void connectPanels();
    void createMenus();
    // Makes one submenu or shortcut-menu entry: text, data, key sequence,
    // initial state, and the connection to on_btnTriggered.
    QAction* addMenuAction(const QString& name, QMenu* menu);
    void keepKeysForWindow();
    // A press outside the play button ends an asset preview; every press
    // refreshes the Edit actions.
    void handleMousePress(const QMouseEvent* event);
    void refreshEditActions();
    void handleEditingKey(const QKeyEvent* event);
    // The keys that move the needle move it on the editing timeline: a
    // monitor showing a browser item's preview shows that timeline again.
    void showEditingTimelineInPlayer();
    // Saves the draft as it stands; false when the engine manager refused.
    bool saveCurrentDraft();
    // Asks whether the window may close though its draft could not be
    // saved; true for yes.
    bool closeWithoutSaving();

    QSplitter* m_topSplitter = nullptr;
    QLabel* m_autoSaveLabel = nullptr;
    QToolButton* m_menuButton = nullptr;
    QLabel* m_draftNameLabel = nullptr;
    QToolButton* m_shortcutButton = nullptr;
    QMenu* m_shortcutMenu = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_maxButton = nullptr;
    QPushButton* m_minButton = nullptr;
    QWidget* m_titleBar = nullptr;
    QWidget* m_windowButtons = nullptr;
    QMenuBar* m_menuBar = nullptr;
    bool m_exitRequested = false;
    CKSBrowserPanel* m_browserPanel = nullptr;
    CKSPlayerPanel* m_playerPanel = nullptr;
    CKSEditPanel* m_editPanel = nullptr;
    CKSTimeLineWidget* m_timeLineWidget = nullptr;
    QList<QAction*> m_actions;
    CKSEngineManager* m_engineManager = nullptr;
    QTimer m_autoSaveTimer;
    QPointer<CKSExportDialog> m_exportDialog;

    // KSMainEditWindowPlacement.cpp: dragging, snapping, cover, full screen.
    void onTitleBarPress(QMouseEvent* event);
    void onTitleBarMove(QMouseEvent* event);
    void onTitleBarRelease(QMouseEvent* event);
    // The player that shows the current timeline: the full-screen one while
    // it exists.
    CKSPlayerPanel* activePlayer() const;
    bool m_dragging = false;
    QPoint m_pressPosition; // window coordinates
    QSize m_normalMinimumSize;
    QPointer<CKSPlayerPanel> m_fullscreenPlayer;
    QPointer<QWidget> m_cover;
};
