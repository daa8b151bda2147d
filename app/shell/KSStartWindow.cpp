/*
 * Builds the home window and passes control between it and the edit window. A click on Start or on
 * a draft goes through openEditWindow, which hides home; backHomeWindow from the edit window
 * brings home back with a fresh list. The media engine has one holder at a time, so an old edit
 * window must be destroyed before a new one is constructed, and m_editWindow and m_closingWindow
 * track the two stages. The window has no system frame, so it draws its own title buttons and is
 * dragged through eventFilter.
 */
#include "app/shell/KSStartWindow.h"

#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSListWidgetItemDraft.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/shell/KSPolicyDialog.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

// Lets the window appear before the drafts are read; until the first refresh the list is empty and
// the count reads (0).
constexpr int kFirstRefreshDelayMs = 800;
constexpr QSize kInitialSize(1295, 960);
// The Start button is 1160 wide, and with this gap on both sides it takes 1160 + 2 * 51 = 1262 of
// the initial 1295 pixels. The other 33 are left for layout margins, so widening any of these can
// raise the window's least width.
constexpr int kOuterGap = 51;

// The list of drafts asks for 400 pixels of height and takes less, down to
// its frame's least height, in a window too short for that: a list taller
// than its frame would hide its last row of drafts and the lower end of its
// scroll bar however far it were scrolled.
class CKSDraftList : public QListWidget {
public:
    using QListWidget::QListWidget;
    QSize sizeHint() const override { return QSize(QListWidget::sizeHint().width(), 400); }
};

// Adds the left gap only; a row that also needs one on the right adds it itself. The layout has no
// parent until the caller passes it to addLayout, which takes ownership.
QHBoxLayout* gappedRow()
{
    auto* row = new QHBoxLayout;
    row->addSpacing(kOuterGap);
    return row;
}

} // namespace

CKSStartWindow::CKSStartWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("start_window");
    resize(kInitialSize);
    // setWindowFlags replaces the whole set, so each wanted hint has to be named again here.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Leaves the area around the shadow widget see-through, so that the soft shadow blends into
    // whatever is behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    // Without this attribute Qt sends no HoverMove events, and the drag in eventFilter relies on
    // them.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setWindowTitle(tr("Reelwright"));
    buildForm();
    installEventFilter(this);
    setFocus();
    // Passing this as the context drops the call if the window is destroyed before the delay is
    // over.
    QTimer::singleShot(kFirstRefreshDelayMs, this, &CKSStartWindow::refreshDraftList);
}

void CKSStartWindow::placeOnScreen(const QRect& available)
{
    // A smaller screen gets a smaller window: a frameless one reaching past
    // the screen's edge could be neither resized nor scrolled to its last
    // rows of drafts.
    resize(kInitialSize.boundedTo(available.size()));
    // Uses size() and not the size asked for, because resize cannot go below the window's minimum.
    // In a free area of 1920 x 1040 at the origin the full 1295 x 960 window lands at (312, 40).
    // In one 1000 wide, a window that cannot go below 1300 would centre at x = -150, and the clamp
    // moves it to 0.
    QRect placed(QPoint(), size());
    placed.moveCenter(available.center());
    // Where the window's least size is still larger, its top-left corner,
    // and with it the title row, stays on the screen.
    placed.moveTopLeft(QPoint(std::max(placed.left(), available.left()),
                              std::max(placed.top(), available.top())));
    move(placed.topLeft());
}

// The parts are created first, because the steps after them use the members createBody fills in
// and the settings button createHeader names.
void CKSStartWindow::buildForm()
{
    auto* central = new QWidget(this);
    central->setObjectName("centralwidget");
    central->setMouseTracking(true);
    setCentralWidget(central);
    auto* grid = new QGridLayout(central);
    // The content sits in this inner widget, and the grid's margins around it leave the room in
    // which the blur of 10 pixels is drawn.
    auto* shadow = new QWidget(central);
    shadow->setObjectName("widget_shadow");
    shadow->setAttribute(Qt::WA_StyledBackground);
    auto* shadowEffect = new QGraphicsDropShadowEffect(shadow);
    shadowEffect->setOffset(0, 0);
    shadowEffect->setColor(QColor(39, 40, 43, 255));
    shadowEffect->setBlurRadius(10);
    shadow->setGraphicsEffect(shadowEffect);
    grid->addWidget(shadow);

    auto* body = new QVBoxLayout(shadow);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(createTitleButtons(shadow), 0, Qt::AlignRight);
    body->addWidget(createHeader(shadow));
    body->addWidget(createBody(shadow));
    auto* line = new QFrame(shadow);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet("color:#363636");
    body->addWidget(line);
    body->addStretch();

    auto* status = new QStatusBar(this);
    status->setObjectName("statusbar");
    setStatusBar(status);

    // Keeps the keyboard focus off the buttons, so Tab does not stop at them and Space does not
    // press them. findChildren sees the widgets that exist now: the settings pop-up is built later
    // and is not covered.
    for (QWidget* child : findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(child))
            child->setFocusPolicy(Qt::NoFocus);

    // The starting state is the one outside manage mode. Delete is disabled by hand because
    // itemSelectionChanged reports changes only, and nothing has been selected yet. The container
    // stays hidden until updateDraftCount finds a draft.
    m_btnDel->hide();
    m_btnDel->setEnabled(false);
    m_lineDelCanl->hide();
    m_btnCancel->hide();
    m_btnContainer->hide();

    m_listWidget->setViewMode(QListView::IconMode);
    m_listWidget->setFlow(QListView::LeftToRight);
    // Each click toggles one tile without a modifier key, so several drafts can be picked for
    // deletion.
    m_listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    m_listWidget->setSpacing(20);
    m_listWidget->setMovement(QListView::Static);
    // Lays the tiles out again whenever the list's width changes, so the number per row follows
    // the window.
    m_listWidget->setResizeMode(QListView::Adjust);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->verticalScrollBar()->setSingleStep(30);
    connect(m_listWidget, &QListWidget::itemSelectionChanged, this,
            &CKSStartWindow::on_listWidgetItemSelectionChanged);
    // The lookup is by object name and createSettingMenu uses the result unchecked, so the name
    // must stay equal to the one given in createHeader.
    createSettingMenu(findChild<QToolButton*>("btnSetting"));
}

// The pop-up is an ordinary widget shown inside a menu: the widget action wraps it, and the menu
// brings the opening, placing and closing on an outside click.
void CKSStartWindow::createSettingMenu(QToolButton* settingButton)
{
    settingButton->setIcon(QIcon(":/res/images/common/setting.png"));
    m_settingWidget = new CKSStartSettingWidget(settingButton);
    auto* menu = new QMenu(settingButton);
    menu->setObjectName("menu_setting");
    auto* action = new QWidgetAction(settingButton);
    action->setDefaultWidget(m_settingWidget);
    menu->addAction(action);
    settingButton->setMenu(menu);
    // Opens the menu on the press itself; in this mode the button's own action is not triggered.
    settingButton->setPopupMode(QToolButton::InstantPopup);
    connect(m_settingWidget, &CKSStartSettingWidget::signalSettingArrowClick, this,
            &CKSStartWindow::onSettingWidgetArrowClick);
}

void CKSStartWindow::onSettingWidgetArrowClick(CKSStartSettingWidget::SETTINGARROW arrow)
{
    if (arrow == CKSStartSettingWidget::SETTING_AGREEMENT)
        CKSPolicyDialog::showAgreement(this);
    else if (arrow == CKSStartSettingWidget::SETTING_PRIVACY)
        CKSPolicyDialog::showPrivacyPolicy(this);
}

QWidget* CKSStartWindow::createTitleButtons(QWidget* parent)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 10, 10, 0);
    layout->setSpacing(20);
    // Returns the button so that the connect calls below can use it directly. Buttons appear from
    // left to right in the order of the calls.
    const auto addButton = [&](const char* name, const char* icon) {
        auto* button = new QPushButton(container);
        button->setObjectName(name);
        button->setFixedSize(18, 18);
        button->setIcon(QIcon(icon));
        layout->addWidget(button);
        return button;
    };
    connect(addButton("btn_min", ":/res/images/common/btn_min.png"), &QPushButton::clicked, this,
            &CKSStartWindow::on_btnStartMinClicked);
    connect(addButton("btn_close", ":/res/images/common/btn_close.png"), &QPushButton::clicked,
            this, &CKSStartWindow::on_btnStartHomeCloseClicked);
    return container;
}

QWidget* CKSStartWindow::createHeader(QWidget* parent)
{
    auto* header = new QFrame(parent);
    header->setObjectName("frame_3");
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(10);
    layout->addSpacing(13);

    auto* logoFrame = new QFrame(header);
    logoFrame->setObjectName("frame");
    // The two labels take 123 + 46 = 169 of the 180 pixels, which leaves 11 for the spacing
    // between them. Enlarging a label means enlarging this frame too.
    logoFrame->setFixedSize(180, 35);
    auto* logoLayout = new QHBoxLayout(logoFrame);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    auto* logo = new QLabel(logoFrame);
    logo->setObjectName("labelHomeLogo");
    logo->setFixedSize(123, 35);
    QFont logoFont = logo->font();
    logoFont.setPointSize(12);
    logoFont.setBold(true);
    logo->setFont(logoFont);
    logo->setTextFormat(Qt::PlainText);
    auto* pro = new QLabel(logoFrame);
    pro->setObjectName("labelHomePro");
    pro->setFixedSize(46, 20);
    logoLayout->addWidget(logo);
    logoLayout->addWidget(pro);
    QHBoxLayout* logoRow = gappedRow();
    logoRow->addWidget(logoFrame);
    logoRow->addStretch();
    layout->addLayout(logoRow);

    auto* titleInfo = new QLabel(tr("Happy cut, up love to use"), header);
    titleInfo->setObjectName("labelHomeTitleInfo");
    titleInfo->setFixedHeight(28);
    auto* buttonsFrame = new QFrame(header);
    buttonsFrame->setObjectName("frame_2");
    buttonsFrame->setMinimumWidth(100);
    auto* buttonsLayout = new QHBoxLayout(buttonsFrame);
    for (const char* name : {"btnSetting", "btnAccount"}) {
        auto* button = new QToolButton(buttonsFrame);
        button->setObjectName(name);
        button->setFixedSize(24, 24);
        button->setIconSize(QSize(18, 18));
        buttonsLayout->addWidget(button);
        // Wrapped in QByteArray to compare the characters; == on two const char pointers would
        // compare addresses.
        if (QByteArray(name) == "btnAccount") {
            button->hide();
            connect(button, &QToolButton::clicked, this, &CKSStartWindow::on_btnAccount_clicked);
        }
    }
    QHBoxLayout* titleRow = gappedRow();
    titleRow->addWidget(titleInfo);
    titleRow->addStretch();
    titleRow->addWidget(buttonsFrame);
    layout->addLayout(titleRow);
    layout->addSpacing(17);
    return header;
}

// Needs m_btnContainer and its layout to exist already. Buttons line up in the order of the calls.
QPushButton* CKSStartWindow::addTextButton(const char* name, const QString& text, int width)
{
    auto* button = new QPushButton(text, m_btnContainer);
    button->setObjectName(name);
    // At least as wide as its text in the style sheet's font, in any language.
    button->ensurePolished();
    // With a width of 62, a text that needs 80 pixels gets 80 and one that needs 40 gets 62. The
    // size is fixed at this moment, so a style sheet applied later with a larger font would not
    // widen the button.
    button->setFixedSize(std::max(width, button->sizeHint().width()), 32);
    m_btnContainer->layout()->addWidget(button);
    return button;
}

QWidget* CKSStartWindow::createBody(QWidget* parent)
{
    auto* body = new QWidget(parent);
    body->setObjectName("widget_3");
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(body);
    layout->setSpacing(20);

    m_btnVideoNew = new QToolButton(body);
    m_btnVideoNew->setObjectName("btnVideoNew");
    m_btnVideoNew->setFixedSize(1160, 240);
    m_btnVideoNew->setIconSize(QSize(40, 40));
    m_btnVideoNew->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_btnVideoNew->setAutoRaise(false);
    m_btnVideoNew->setText(tr("Start"));
    QHBoxLayout* startRow = gappedRow();
    startRow->addWidget(m_btnVideoNew, 0, Qt::AlignHCenter);
    startRow->addSpacing(kOuterGap);
    layout->addLayout(startRow);

    auto* draftsText = new QLabel(tr("Drafts"), body);
    draftsText->setObjectName("label_drafttext");
    m_draftsNum = new QLabel("(0)", body);
    m_draftsNum->setObjectName("label_draftsNum");
    m_btnContainer = new QWidget(body);
    m_btnContainer->setObjectName("widget_btnStartContainer");
    m_btnContainer->setAttribute(Qt::WA_StyledBackground);
    // The layout has to be in place before the first addTextButton, which adds to it through the
    // container. The dividing line goes in by hand between two of those calls, giving the order
    // Delete, line, Cancel, Manage.
    auto* buttons = new QHBoxLayout(m_btnContainer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_btnDel = addTextButton("btnDel", tr("Delete"), 62);
    m_lineDelCanl = new QFrame(m_btnContainer);
    m_lineDelCanl->setObjectName("lineDelCanl");
    m_lineDelCanl->setFrameShape(QFrame::VLine);
    m_lineDelCanl->setFixedWidth(5);
    m_lineDelCanl->setMaximumHeight(30);
    m_lineDelCanl->setStyleSheet("color:rgba(255,255,255,77)");
    buttons->addWidget(m_lineDelCanl);
    m_btnCancel = addTextButton("btnCancel", tr("Cancel"), 62);
    m_btnManage = addTextButton("btnManage", tr("Manage"), 94);
    QHBoxLayout* draftsRow = gappedRow();
    draftsRow->addWidget(draftsText);
    draftsRow->addWidget(m_draftsNum);
    draftsRow->addStretch();
    draftsRow->addWidget(m_btnContainer);
    draftsRow->addSpacing(kOuterGap);
    layout->addLayout(draftsRow);

    auto* listFrame = new QFrame(body);
    listFrame->setObjectName("frame_4");
    listFrame->setFrameShape(QFrame::StyledPanel);
    // This is the floor the list can shrink to in a low window; the 400 pixels in CKSDraftList are
    // only a wish.
    listFrame->setMinimumHeight(100);
    auto* listLayout = new QHBoxLayout(listFrame);
    listLayout->addSpacing(41);
    m_listWidget = new CKSDraftList(listFrame);
    m_listWidget->setObjectName("listWidget_draft");
    listLayout->addWidget(m_listWidget);
    listLayout->addSpacing(41);
    layout->addWidget(listFrame);

    // The slots are connected by hand: their on_ names have no effect without connectSlotsByName,
    // and adding that call could run a slot twice for one click.
    connect(m_btnVideoNew, &QToolButton::clicked, this, &CKSStartWindow::on_btnVideoNew_clicked);
    connect(m_btnDel, &QPushButton::clicked, this, &CKSStartWindow::on_btnDel_clicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &CKSStartWindow::on_btnCancel_clicked);
    connect(m_btnManage, &QPushButton::clicked, this, &CKSStartWindow::on_btnManage_clicked);
    return body;
}

// Gives null for a row out of range and for an item without a tile, so callers must test the
// result.
CKSListWidgetItemDraft* CKSStartWindow::tileAt(int row) const
{
    return qobject_cast<CKSListWidgetItemDraft*>(m_listWidget->itemWidget(m_listWidget->item(row)));
}

// Callers check first that m_editWindow is null; this method would overwrite it without closing
// the old window.
CKSMainEditWindow* CKSStartWindow::openEditWindow()
{
    m_btnVideoNew->setEnabled(false);
    m_listWidget->setEnabled(false);
    // The closed window gives the engine back in its destructor; it must
    // not do so after the new window has taken it.
    delete m_closingWindow.data();
    // Has no parent, so it is a top-level window that does not hide together with home. If the
    // deleted window had a deferred delete pending, Qt drops that request with the object, so it
    // is not deleted twice.
    m_editWindow = new CKSMainEditWindow;
    connect(m_editWindow, &CKSMainEditWindow::backHomeWindow, this,
            &CKSStartWindow::on_backStartWindow);
    connect(m_editWindow, &CKSMainEditWindow::createNewProject, this,
            &CKSStartWindow::on_createNewProject);
    hide();
    m_editWindow->showMaximized();
    // Enabled again at once although home is now hidden, so that both are usable when
    // on_backStartWindow shows it. From here on the checks of m_editWindow keep a second window
    // from opening.
    m_btnVideoNew->setEnabled(true);
    m_listWidget->setEnabled(true);
    return m_editWindow;
}

void CKSStartWindow::on_btnVideoNew_clicked()
{
    if (!m_editWindow)
        openEditWindow();
}

void CKSStartWindow::on_listWidgetItemClicked(QListWidgetItem* item, int index)
{
    qDebug().noquote() << QString("list widget item %1 clicked in start window").arg(index);
    if (!item || m_editWindow)
        return;
    // The item carries the draft's name under UserRole and its id under UserRole + 3, so whatever
    // fills the list must use the same roles. Both are copied before the edit window opens, so
    // they no longer depend on the item.
    const QString name = item->data(Qt::UserRole).toString();
    const QString id = item->data(Qt::UserRole + 3).toString();
    openEditWindow()->resumeDraft(name, id);
}

void CKSStartWindow::on_backStartWindow()
{
    // Clearing m_editWindow lets Start and the drafts work again, while the closed window may
    // still hold the engine. m_closingWindow remembers it so that openEditWindow can destroy it
    // first if the user is quicker than the deferred delete.
    m_closingWindow = m_editWindow;
    m_editWindow = nullptr;
    // Runs before show(), so home appears with the draft just saved already in the list.
    refreshDraftList();
    (new CKSReminderWidget(tr("Saved to draft!"), this))->showReminder();
    show();
    activateWindow();
}

void CKSStartWindow::on_createNewProject()
{
    // A local copy, because on_backStartWindow clears m_editWindow if backHomeWindow is emitted
    // during close().
    CKSMainEditWindow* closing = m_editWindow;
    if (!closing) {
        // A zero delay runs the slot from the event loop, after the caller of this one has
        // returned.
        QTimer::singleShot(0, this, &CKSStartWindow::fromNewProject);
        return;
    }
    // A window whose draft could not be saved may stay open at the user's
    // word, and stays the edit window.
    if (!closing->close())
        return;
    // The new window may only take the engine once the old one has given
    // it back, which its destructor does; the closed window is deleted
    // later.
    connect(closing, &QObject::destroyed, this, &CKSStartWindow::fromNewProject,
            Qt::QueuedConnection);
    // Makes editWindow() stop handing out a window that is already closed but not yet deleted.
    // This happens only after close() has succeeded; a refused close returned above with the
    // pointer intact.
    m_editWindow = nullptr;
    m_closingWindow = nullptr;
}

void CKSStartWindow::fromNewProject()
{
    // The call arrives through the event loop, and another edit window may have been opened in the
    // meantime; that one is kept.
    if (m_editWindow)
        return;
    m_editWindow = new CKSMainEditWindow;
    connect(m_editWindow, &CKSMainEditWindow::backHomeWindow, this,
            &CKSStartWindow::on_backStartWindow);
    // Slots run in the order they were connected, so home is refreshed and shown by
    // on_backStartWindow before its own backHomeWindow signal goes out.
    connect(m_editWindow, &CKSMainEditWindow::backHomeWindow, this, &CKSStartWindow::onBackHome);
    connect(m_editWindow, &CKSMainEditWindow::createNewProject, this,
            &CKSStartWindow::on_createNewProject);
    m_editWindow->showMaximized();
    m_editWindow->raise();
}

void CKSStartWindow::onBackHome()
{
    emit backHomeWindow();
}

void CKSStartWindow::on_listWidgetItemSelectionChanged()
{
    m_btnDel->setEnabled(!m_listWidget->selectedItems().isEmpty());
}

// Manage mode is held in the visibility of these buttons and in the tiles' select state; there is
// no separate flag, so both must change together here and in on_btnCancel_clicked.
void CKSStartWindow::on_btnManage_clicked()
{
    m_btnManage->hide();
    m_btnDel->show();
    m_lineDelCanl->show();
    m_btnCancel->show();
    setTilesSelectState(true);
}

void CKSStartWindow::on_btnCancel_clicked()
{
    m_btnManage->show();
    m_btnDel->hide();
    m_lineDelCanl->hide();
    m_btnCancel->hide();
    setTilesSelectState(false);
}

// Reaches the tiles present now; a row without a tile is skipped.
void CKSStartWindow::setTilesSelectState(bool on)
{
    for (int row = 0; row < m_listWidget->count(); ++row)
        if (CKSListWidgetItemDraft* tile = tileAt(row))
            tile->setSelectState(on);
}

void CKSStartWindow::updateDraftCount()
{
    const int count = m_listWidget->count();
    m_draftsNum->setText(QString("(%1)").arg(count));
    // Hiding the container does not change the buttons' own hidden state, so when drafts return
    // the same buttons show as before. Three drafts give "(3)", none gives "(0)" and no buttons.
    m_btnContainer->setVisible(count > 0);
}

bool CKSStartWindow::confirmDelete()
{
    // The dialog deletes itself when it closes.
    return (new CKSMsgDialog("", tr("delete draft?"), this, true))->exec() == 1;
}

void CKSStartWindow::on_btnStartMinClicked()
{
    showMinimized();
}

void CKSStartWindow::on_btnStartHomeCloseClicked()
{
    close();
}

void CKSStartWindow::on_btnAccount_clicked() {}

// The window filters its own events. A press on a button is accepted there and does not reach this
// filter, so the buttons do not start a drag.
bool CKSStartWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragOffset = press->globalPos() - pos();
                event->accept();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
        } else if (event->type() == QEvent::HoverMove && m_dragging) {
            const auto* hover = static_cast<QHoverEvent*>(event);
            // The hover position is relative to the window, so adding x() and y() turns it into a
            // screen position. With the window at (100, 50), a press at screen (130, 70) stores
            // the offset (30, 20). A hover at (35, 20) then moves the window to (105, 50), which
            // puts the pointer back at (30, 20) inside it.
            move(x() + hover->pos().x() - m_dragOffset.x(),
                 y() + hover->pos().y() - m_dragOffset.y());
            event->accept();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

#include "moc_KSStartWindow.cpp"
