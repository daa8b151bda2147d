/*
 * Builds the editor's main window, connects its panels to one another, loads a saved draft into
 * them and takes the whole down again when the window goes. The engine manager holds what the
 * panels share: the current timeline, the draft id and the ruler duration. The panels talk through
 * the signal connections made here, so a change in one reaches the others without a call between
 * them. Construction runs in a fixed order (central widget, title bar, panels, connections, menus,
 * default timeline), and resumeDraft needs it finished, since it replaces the timeline in panels
 * that already exist. The destructor removes the panels before the manager they depend on.
 */
#include "app/shell/KSMainEditWindow.h"

#include "app/browser/KSAssetDragImages.h"
#include "app/browser/KSBrowserPanel.h"
#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/panels/KSEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/player/dialogs/KSShorCutDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSGlobalApp.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "app/timeline/KSTimeLineWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDebug>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <malloc.h>

namespace {
constexpr int kTitleBarHeight = 40;
// Fifteen seconds. The timer repeats, so this is the time between two auto-save attempts, not a
// single delay.
constexpr int kAutoSaveIntervalMs = 15000;
constexpr int kShowMaximisedDelayMs = 50;
// Longer than kShowMaximisedDelayMs, so that delayInitParam runs after delayShowMax has asked for
// the maximised size.
constexpr int kInitParamsDelayMs = 100;

// The parent owns the button. The object name is the handle by which a style sheet or findChild
// reaches it, so renaming it changes more than a label.
QPushButton* makeWindowButton(const char* name, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(26, 26);
    button->setIcon(QIcon(icon));
    return button;
}

// Call this after the panes were added: a stretch factor is stored on the widget at that index,
// and an index without a widget has no effect. The factors are weights against one another, not
// pixels, so {7, 7} shares in the same way as {1, 1}.
void configureSplitter(QSplitter* splitter, const QList<int>& stretchFactors)
{
    for (int i = 0; i < stretchFactors.size(); ++i)
        splitter->setStretchFactor(i, stretchFactors[i]);
    // A pane dragged small stops at its least size instead of vanishing, which would leave the
    // user only a thin handle to get it back.
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(2);
    // Where the panes' least sizes add up to more than the splitter has (the
    // panels' and the timeline's on a 768-pixel screen), a dragged handle
    // gives each its least size anyway and pushes one out of the splitter:
    // the panels' tabs under the title bar, or the timeline's foot below the
    // window. Laid out again, they share the shortage as on a resize.
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter,
                     [splitter] { splitter->setSizes(splitter->sizes()); });
}
} // namespace

// The panel pointers start as null through their initialisers in the class, so code that can run
// before createCentralLayout has to test them, as isPlayerPlaying does.
CKSMainEditWindow::CKSMainEditWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // An accepted close deletes the window, so it must be created with new and nobody may use a
    // plain pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_engineManager = CKSEngineManager::getInstance();
    // From here on the engine's compile and playback reports come to this object, until the
    // destructor deletes the manager.
    m_engineManager->setStreamingContextCallback(this);

    if (objectName().isEmpty())
        setObjectName("CKSMainEditWindow");
    resize(800, 600);
    auto* central = new QWidget(this);
    central->setObjectName("centralwidget");
    setCentralWidget(central);
    setWindowTitle(tr("MainWindow"));

    // The title bar takes centralWidget() as its parent, so the central widget must be set before
    // this line. The argument is built first, then laid out above the panels; connectPanels needs
    // the panels this call creates.
    createCentralLayout(createTitleBar());
    connectPanels();
    createMenus();

    setWindowTitle(tr("Reelwright"));

    // Both calls wait for the event loop, so they run after the constructor has returned. With
    // this window as their context they are dropped if it is destroyed earlier.
    QTimer::singleShot(kShowMaximisedDelayMs, this, &CKSMainEditWindow::delayShowMax);
    QTimer::singleShot(kInitParamsDelayMs, this, &CKSMainEditWindow::delayInitParam);

    // The cast gives null when the application object is of another class; the window then opens
    // without the global event feed that its editing keys come through.
    if (auto* application = qobject_cast<CKSGlobalApp*>(QCoreApplication::instance())) {
        application->setMainWindow(this);
        connect(application, SIGNAL(globalMousePressed(QEvent*)), this,
                SLOT(on_globalMousePressed(QEvent*)));
    }

    // Without a configured material centre nothing is sent at all.
    if (CKSHttpGetEffectManager::hasServer() && !CKSHttpGetEffectManager::instance()->login())
        qDebug() << "login failed!";

    // The window starts with no draft id; resumeDraft sets one when a saved draft takes the place
    // of the default timeline made on the next line.
    m_engineManager->draftId.clear();
    m_playerPanel->setCurrentTimeline(m_engineManager->createDefaultTimeline(), 0);

    connect(&m_autoSaveTimer, SIGNAL(timeout()), this, SLOT(autoSaveDraft()));
    m_autoSaveTimer.setInterval(kAutoSaveIntervalMs);
    m_autoSaveTimer.start();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // With 1920 by 1040 pixels available the least size is 1870 by 990. A smaller widget grows
        // to its minimum at once, so the 800 by 600 set above does not last, and a window restored
        // from maximised stays nearly as large as the screen.
        setMinimumSize(available.width() - 50, available.height() - 50);
    }

    // Has to come after the panels and menus are made: it changes the widgets it finds at that
    // moment, and those created later keep their own focus policy.
    keepKeysForWindow();
}

CKSMainEditWindow::~CKSMainEditWindow()
{
    // No auto-save may start while the timeline and the manager it would write from are being
    // taken down.
    m_autoSaveTimer.stop();
    // The panels hold timelines and live windows of the manager's context:
    // they go first, while the context is still open. Reports the engine
    // sends while it shuts down then find no panels to update.
    m_engineManager->stop(0);
    // The pointer is a QPointer: it is null when no full-screen player exists, and deleting null
    // does nothing.
    delete m_fullscreenPlayer.data();
    // takeCentralWidget hands the ownership over, so the delete is ours to do. The title bar, the
    // splitters and the four panels are descendants of this widget and go with it.
    delete takeCentralWidget();
    // Cleared because the engine can still report to this window until the manager is deleted
    // below; a null pointer can be tested, one to a deleted panel cannot.
    m_browserPanel = nullptr;
    m_playerPanel = nullptr;
    m_editPanel = nullptr;
    m_timeLineWidget = nullptr;
    // The streaming context goes with the manager; the next window starts
    // with a fresh one.
    delete m_engineManager;
    m_engineManager = nullptr;
    CKSHttpGetEffectManager::release();
    delete m_menuBar;
    // The closed engine's threads freed their frames and buffers, but malloc
    // keeps those pages in its arenas; without this every reopened draft
    // would add the previous engine's peak to the resident size.
    malloc_trim(0);
}

// Two results are kept apart here. The local timeline is what the file gave, and it is null when
// the draft could not be read; current is whatever the manager holds afterwards. The widgets are
// pointed at current in both cases, while the track rebuild and the new history start depend on
// timeline.
void CKSMainEditWindow::resumeDraft(const QString& name, const QString& id)
{
    QStringList mediaList;
    QStringList audioList;
    QString damage;
    // The call fills both lists and the damage text. Damage is tested apart from the returned
    // timeline, because a partly readable file can give both a timeline and a damage text.
    const QSharedPointer<CKSTimeline> timeline =
        m_engineManager->openDraft(KSDraftProjectPath(id), &mediaList, &audioList, &damage);
    m_timeLineWidget->setRulerDuration(m_engineManager->rulerDuration);
    m_engineManager->draftId = id;
    m_draftNameLabel->setText(name);
    // A file that opens without a timeline has still made a fresh default
    // timeline the current one: the panels follow it all the same.
    CKSTimeline* current = m_engineManager->currentTimeline.data();
    m_timeLineWidget->setTimeline(current);
    // The pages list the draft's files before the rebuild counts their uses.
    m_browserPanel->loadPathLists(mediaList, audioList);
    // The rebuild reports the media paths in use, which the panel passes on
    // to the browser's usage counts: once per path.
    if (timeline)
        m_timeLineWidget->trackListWidget()->reloadFromTimeline(timeline.data());
    m_timeLineWidget->updateEditButtons();
    // The player starts the draft at time 0, and its ratio is brought into line only once it has
    // the new timeline.
    m_playerPanel->setCurrentTimeline(current, 0);
    m_playerPanel->syncRatioWithTimeline();
    // The opened draft is where undo stops. The empty timelines made before
    // it (the window's own and the reader's) are no edits of the user's:
    // undoing into one would empty the draft, and the next auto-save would
    // write it so.
    if (timeline)
        m_engineManager->startHistoryAt(QStringLiteral("resume draft"));
    // A damaged file opens as far as it reads: the user must not take that
    // part for the whole draft.
    if (!damage.isEmpty())
        (new CKSReminderWidget(tr("This draft is damaged: only the part that could be read is "
                                  "open. The damaged file is kept beside it."),
                               this))
            ->showReminder();
}

// Builds the bar and connects its buttons, but leaves placing it to createCentralLayout, which
// receives it as the return value. As the window has no system frame, this bar carries the
// minimise, maximise and close buttons.
QWidget* CKSMainEditWindow::createTitleBar()
{
    m_titleBar = new QWidget(centralWidget());
    m_titleBar->setObjectName("title_bar");
    // Lets a style sheet's background be painted on this plain widget.
    m_titleBar->setAttribute(Qt::WA_StyledBackground);

    auto* logo = new QLabel(m_titleBar);
    logo->setObjectName("label_logo");
    logo->setFixedSize(28, 28);
    logo->setPixmap(QPixmap(":/res/images/common/startLogo.png")
                        .scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* product = new QLabel(tr("Kestrel-PC"), m_titleBar);
    product->setObjectName("label_product");

    m_menuButton = new QToolButton(m_titleBar);
    m_menuButton->setObjectName("btn_menu");
    m_menuButton->setText(tr("Menu"));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setFixedHeight(26);

    // A new draft is named after the current time, twelve digits from year to minute, with the
    // hour in 24-hour form because the format has no AM/PM part. resumeDraft replaces the text
    // with the saved name.
    m_draftNameLabel =
        new QLabel(QDateTime::currentDateTime().toString("yyyyMMddhhmm"), m_titleBar);
    m_draftNameLabel->setObjectName("label_draftName");
    // The user's name for the draft, never markup.
    m_draftNameLabel->setTextFormat(Qt::PlainText);

    m_autoSaveLabel = new QLabel(m_titleBar);
    m_autoSaveLabel->setObjectName("autoSaveTip");
    // The fixed width keeps the neighbouring widgets in place while the tip's text changes or is
    // empty.
    m_autoSaveLabel->setFixedSize(200, 26);

    m_shortcutButton = new QToolButton(m_titleBar);
    m_shortcutButton->setObjectName("btn_shortcut");
    m_shortcutButton->setText("  " + tr("Shortcut"));
    m_shortcutButton->setFixedSize(76, 26);
    m_shortcutButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_shortcutButton->setPopupMode(QToolButton::InstantPopup);
    m_shortcutButton->setIcon(QIcon(":/res/images/common/btn_shortcut.png"));
    m_shortcutButton->setIconSize(QSize(14, 14));

    m_exportButton = new QPushButton(" " + tr("Export"), m_titleBar);
    m_exportButton->setObjectName("btn_purple");
    m_exportButton->setFixedSize(70, 26);
    m_exportButton->setIcon(QIcon(":/res/images/common/btn_export.png"));
    m_exportButton->setIconSize(QSize(14, 14));

    m_windowButtons = new QWidget(m_titleBar);
    m_minButton = makeWindowButton("btn_min", ":/res/images/common/btn_min.png", m_windowButtons);
    m_maxButton = makeWindowButton("btn_max", ":/res/images/common/btn_max.png", m_windowButtons);
    m_closeButton =
        makeWindowButton("btn_close", ":/res/images/common/btn_close.png", m_windowButtons);
    auto* windowButtonsLayout = new QHBoxLayout(m_windowButtons);
    windowButtonsLayout->setContentsMargins(0, 0, 0, 0);
    windowButtonsLayout->setSpacing(20);
    // The order of this list is the order on screen, from left to right.
    for (QPushButton* button : {m_minButton, m_maxButton, m_closeButton})
        windowButtonsLayout->addWidget(button);

    // The logo, product, menu, draft-name and auto-save widgets lead the
    // bar, so that the main menu has a visible place.
    auto* layout = new QHBoxLayout(m_titleBar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(20);
    auto* identity = new QHBoxLayout;
    identity->setSpacing(8);
    identity->addWidget(logo);
    identity->addWidget(product);
    layout->addLayout(identity);
    layout->addWidget(m_menuButton);
    layout->addWidget(m_draftNameLabel);
    layout->addWidget(m_autoSaveLabel);
    // This stretch takes the bar's free width and so pushes the shortcut, export and window
    // buttons to the right edge. The later stretch of 0 gets no share of it while this one has a
    // weight.
    layout->addStretch(2);
    layout->addWidget(m_shortcutButton);
    layout->addStretch(0);
    layout->addWidget(m_exportButton);
    layout->addWidget(m_windowButtons);
    m_titleBar->setFixedHeight(kTitleBarHeight);
    // Sends the bar's mouse events through this window's eventFilter, which does the dragging. A
    // press that one of the buttons accepts is not passed on to the bar, so it starts no drag.
    m_titleBar->installEventFilter(this);

    connect(m_minButton, &QPushButton::clicked, this, &CKSMainEditWindow::on_btnMinClicked);
    connect(m_maxButton, &QPushButton::clicked, this, &CKSMainEditWindow::on_btnMaxClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &CKSMainEditWindow::on_btnCloseClicked);
    connect(m_shortcutButton, &QToolButton::clicked, this,
            &CKSMainEditWindow::on_btnShortcutClicked);
    connect(m_exportButton, &QPushButton::clicked, this, &CKSMainEditWindow::on_exportClicked);
    return m_titleBar;
}

// The panels are created without a parent or with the window as parent; adding them to a splitter,
// and the splitter to the layout, moves them under the central widget. The destructor relies on
// that to delete them together.
void CKSMainEditWindow::createCentralLayout(QWidget* titleBar)
{
    m_browserPanel = new CKSBrowserPanel;
    m_playerPanel = new CKSPlayerPanel;
    m_editPanel = new CKSEditPanel;
    m_topSplitter = new QSplitter(Qt::Horizontal);
    m_topSplitter->setObjectName("splitter_top");
    m_topSplitter->addWidget(m_browserPanel);
    m_topSplitter->addWidget(m_playerPanel);
    m_topSplitter->addWidget(m_editPanel);
    // The edit panel has the smallest weight, so extra width goes mainly to the browser and the
    // player.
    configureSplitter(m_topSplitter, {7, 7, 1});

    m_timeLineWidget = new CKSTimeLineWidget(this);
    auto* verticalSplitter = new QSplitter(Qt::Vertical);
    verticalSplitter->setObjectName("splitter_main");
    verticalSplitter->addWidget(m_topSplitter);
    verticalSplitter->addWidget(m_timeLineWidget);
    configureSplitter(verticalSplitter, {7, 7});

    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    // The bar has a fixed height and there are no margins or spacing, so the splitter gets the
    // rest: a window 1000 pixels high leaves it 960.
    layout->addWidget(verticalSplitter);

    m_browserPanel->setTimeLineWidget(m_timeLineWidget);
}

// The connections written with SIGNAL and SLOT are matched by text at run time: a signature that
// differs from the declaration still compiles, prints a warning and connects nothing. When one
// signal has several receivers here, their slots run in the order of these lines, so moving a line
// changes who hears first.
void CKSMainEditWindow::connectPanels()
{
    CKSBrowserPanel* browser = m_browserPanel;
    CKSPlayerPanel* player = m_playerPanel;
    CKSEditPanel* edit = m_editPanel;
    CKSTimeLineWidget* timeline = m_timeLineWidget;

    connect(browser, SIGNAL(assetPreview(const SKSAssetItemInfo*)), this,
            SLOT(on_assetPreview(const SKSAssetItemInfo*)));
    // An added item reaches the edit panel before the timeline, because this connection is made
    // first.
    connect(browser, SIGNAL(signalAddItem(const SKSAssetItemInfo*)), edit,
            SLOT(onClickItemByPanel(const SKSAssetItemInfo*)));
    connect(browser, SIGNAL(signalAddItem(const SKSAssetItemInfo*)), timeline,
            SLOT(addItem(const SKSAssetItemInfo*)));
    connect(browser, SIGNAL(clipAddCancel(KSItemType)), timeline, SLOT(onClipAddCancel(KSItemType)));
    connect(browser, &CKSBrowserPanel::signalPreview, this, &CKSMainEditWindow::on_PreviewItem);
    connect(browser, &CKSBrowserPanel::reloadAsset, this, &CKSMainEditWindow::on_ReloadAsset);
    connect(browser, &CKSBrowserPanel::browserTabChanged, this,
            &CKSMainEditWindow::on_BrowserTabChanged);
    connect(browser, SIGNAL(noItemSelected()), this, SLOT(on_NoAssetSelected()));

    connect(timeline, SIGNAL(pixPerMsecChanged(double)), this, SLOT(onPixPerMsecChanged(double)));
    connect(timeline, SIGNAL(setCurrentTimeline(CKSTimeline*, int64_t)), player,
            SLOT(setCurrentTimeline(CKSTimeline*, int64_t)));
    connect(timeline, SIGNAL(timelineSeekChange(int64_t)), player,
            SLOT(onTimelineSeekChange(int64_t)));
    connect(timeline, SIGNAL(timelineSeekChange(int64_t)), edit, SLOT(onSeekTimeByOut(int64_t)));
    connect(timeline, SIGNAL(showWindowCover(const bool&)), this,
            SLOT(on_ShowMainWindowCover(const bool&)));
    connect(player, SIGNAL(hidePreviewLineAndSeekOldTime()), timeline,
            SLOT(onHidePreviewLineAndSeekOldTime()));
    // The edit panel's seek requests go to the timeline widget, and no line here connects them to
    // the player. The player and the edit panel follow the timeline's own timelineSeekChange.
    connect(edit, SIGNAL(signalTimelineSeekChange(int64_t)), timeline,
            SLOT(onSeekTimeByOut(int64_t)));
    // A caption change from the edit panel goes to both the player and the timeline; the sticker,
    // compound caption and clip changes below go to the player alone.
    connect(edit, SIGNAL(signalCapTionBoundChange(CKSTrackCaption*, EDITOPERATION)), player,
            SLOT(onCaptionBoundChangebyEditPanel(CKSTrackCaption*, EDITOPERATION)));
    connect(edit, SIGNAL(signalCapTionBoundChange(CKSTrackCaption*, EDITOPERATION)), timeline,
            SLOT(onCaptionBoundChangebyEditPanel(CKSTrackCaption*, EDITOPERATION)));
    connect(edit, SIGNAL(signalStickerBoundChange(CKSTrackSticker*, EDITOPERATION)), player,
            SLOT(onStickerBoundChangebyEditPanel(CKSTrackSticker*, EDITOPERATION)));
    connect(edit,
            SIGNAL(signalCompoundCaptionBoundChange(CKSTrackCompoundCaption*, EDITOPERATION)),
            player,
            SLOT(onCompoundCaptionBoundChangebyEditPanel(CKSTrackCompoundCaption*, EDITOPERATION)));
    connect(edit, SIGNAL(signalClipBoundChange(CKSVideoClip*, EDITOPERATION)), player,
            SLOT(onClipBoundChangebyEditPanel(CKSVideoClip*, EDITOPERATION)));
    connect(timeline, SIGNAL(signalClipClicked(CKSClipWidget*)), edit,
            SLOT(onClipClicked(CKSClipWidget*)));
    connect(timeline, SIGNAL(signalClipClicked(CKSClipWidget*)), player,
            SLOT(onClipClickedbyTimeline(CKSClipWidget*)));
    // A clicked clip is announced to the edit panel, the player and the browser, in that order.
    connect(timeline, SIGNAL(signalClipClicked(CKSClipWidget*)), browser,
            SLOT(on_ClipClickedbyTimeline(CKSClipWidget*)));
    connect(timeline, SIGNAL(signalAddClipToTimeLineFinish(CKSClipWidget*)), edit,
            SLOT(onAddClipToTimeLineFinish(CKSClipWidget*)));
    connect(timeline, SIGNAL(signalAddClipToTimeLineFinish(CKSClipWidget*)), player,
            SLOT(onAddClipToTimeLineFinish(CKSClipWidget*)));
    connect(timeline, SIGNAL(signalTimelineUpdate(CKSTimeline*, CKSClipWidget*)), edit,
            SLOT(onTimelineTrackRefresh(CKSTimeline*, CKSClipWidget*)));
    connect(timeline, SIGNAL(signalTimelineUpdate(CKSTimeline*, CKSClipWidget*)), player,
            SLOT(onTimelineTrackRefresh(CKSTimeline*, CKSClipWidget*)));
    connect(timeline, SIGNAL(signalNeedleMouseisPressed(bool)), this,
            SLOT(onNeedleMouseisPressedbyTimeline(bool)));
    // resumeDraft depends on this link: the usage reports of its track rebuild reach the browser
    // this way, which is why the browser's lists are filled before the rebuild.
    connect(timeline, &CKSTimeLineWidget::signalAssetRefCountChanged, browser,
            &CKSBrowserPanel::on_AssetRefCountChanged);
    connect(timeline, &CKSTimeLineWidget::signalClearAssetRef, browser,
            &CKSBrowserPanel::on_ClearAssetRef);
    connect(timeline, SIGNAL(signalNoClipClickedForSeek(int64_t)), this,
            SLOT(onNoClipClickedForSeek(int64_t)));
    // The opposite direction to the bound changes above: rotating, moving or scaling a rectangle
    // in the player is passed to the edit panel.
    connect(player, SIGNAL(signalGraphisRectRotateChange(int, RECTTYPE)), edit,
            SLOT(onGraphisRectRotateChangebyPlayPanel(int, RECTTYPE)));
    connect(player, SIGNAL(signalGraphisRectTranslationChange(CEkPointF, RECTTYPE)), edit,
            SLOT(onGraphisRectTranslationChangebyPlayPanel(CEkPointF, RECTTYPE)));
    connect(player, SIGNAL(signalGraphisRectScaleChange(float, float, RECTTYPE)), edit,
            SLOT(onGraphisRectScaleChangebyPlayPanel(float, float, RECTTYPE)));
    connect(player, SIGNAL(signalCompoundCaptionTextRectClicked(int)), edit,
            SLOT(onCompoundCaptionTextRectClicked(int)));
    connect(player, SIGNAL(signalGraphisRectClick(int, int)), timeline,
            SLOT(onClickedClipByout(int, int)));
    connect(player, SIGNAL(signalFullscreenClicked()), this, SLOT(on_PlayerFullscreen()));
    connect(edit, SIGNAL(signalSpeedChange()), timeline, SLOT(onSpeedChanged()));
    connect(edit, SIGNAL(signalTransitionApplyAll()), timeline, SLOT(onTransitionApplyAll()));
    connect(edit, SIGNAL(signalTransitionParamChange()), timeline,
            SLOT(onTransitionParamChanged()));
    connect(edit, SIGNAL(signalAudioChange()), timeline, SLOT(onSignalAudioChange()));
    connect(edit, SIGNAL(signalapplyAll()), timeline, SLOT(onEditApplyAll()));
}

// A button, combo box or slider that took the focus on a click would then receive keys such as
// Space and the arrows itself. Without a focus policy they leave the focus where it was. Line
// edits are not among the types tested, so typing in them still works.
void CKSMainEditWindow::keepKeysForWindow()
{
    setFocus();
    // The search goes through the whole tree of children, not just the direct ones, so it reaches
    // the controls inside the panels. QAbstractSlider also takes in scroll bars.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QAbstractSlider*>(child))
            child->setFocusPolicy(Qt::NoFocus);
    }
}

// Gives false while there is no player panel, which is the case early in construction and after
// the destructor has cleared the pointer.
bool CKSMainEditWindow::isPlayerPlaying() const
{
    return m_playerPanel && m_playerPanel->isPlaying();
}

void CKSMainEditWindow::delayInitParam()
{
    m_timeLineWidget->initParams();
}

void CKSMainEditWindow::delayShowMax()
{
    showMaximized();
}

// The window keeps no copy of the zoom and hands it on. At 0.1 pixels per millisecond, 5000 ms
// span 500 pixels.
void CKSMainEditWindow::onPixPerMsecChanged(double pixelsPerMillisecond)
{
    setClipImagePixelsPerMillisecond(pixelsPerMillisecond);
}

void CKSMainEditWindow::on_btnMinClicked()
{
    showMinimized();
}

void CKSMainEditWindow::on_btnMaxClicked()
{
    // The whole state is compared, not one flag of it, so a full-screen window goes to maximised
    // here and not back to normal.
    if (windowState() == Qt::WindowMaximized)
        showNormal();
    else
        showMaximized();
}

void CKSMainEditWindow::on_btnCloseClicked()
{
    // close() first asks closeEvent, which may refuse. If it accepts, the deletion is deferred to
    // the event loop, so this slot still returns to a living object.
    close();
}

void CKSMainEditWindow::on_btnShortcutClicked()
{
    // exec() holds this slot until the dialog closes but keeps events running, so the auto-save
    // timer goes on firing meanwhile.
    if (m_shortcutMenu)
        (new CKSShorCutDialog(m_shortcutMenu, this))->exec();
}

#include "moc_KSMainEditWindow.cpp"
