/*
 * Builds the widget tree of the player panel in three steps. buildForm stacks the title row, the
 * picture area with the live window and the button bar; buildControlBar adds a second set of play,
 * time and size controls for full screen; buildGraphicsView lays a clear graphics view over the
 * live window to carry the overlay rectangle. buildForm has to run before buildGraphicsView, which
 * needs the live window as parent and for its size. Widgets that other methods use again are kept
 * in the panel's Form or in its own members.
 */
#include "app/player/KSGraphicsScene.h"
#include "app/player/KSPlayerPanelForm.h"
#include "app/player/KSPlayerRatio.h"
#include "app/player/KSPrograssSlider.h"
#include "app/player/controls/KSCustomeComboBox.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Heights in pixels. The title and button rows are fixed, so a resize of the panel changes the
// height of the picture area alone.
constexpr int kTitleHeight = 40;
constexpr int kButtonBarHeight = 44;
constexpr int kTimeLabelHeight = 18;

// Gives a row that stretches sideways but not in height: minimum and maximum height are both set
// to the same value, while QWIDGETSIZE_MAX leaves the width without a limit.
QWidget* fixedHeightRow(const char* name, int height, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->setMinimumSize(0, height);
    row->setMaximumSize(QWIDGETSIZE_MAX, height);
    row->setStyleSheet(QString());
    return row;
}

// The parent owns the button, but the caller still has to add it to a layout. No click handler is
// attached here.
QPushButton* iconButton(const char* name, const char* icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    return button;
}

// A null name leaves the object name empty, as both duration labels do. Names such as
// "label_text_color" occur in both bars, so a lookup by name is ambiguous; use the stored
// pointers.
QLabel* playerTimeLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(name);
    return label;
}

// Current time, separator and duration, side by side.
QHBoxLayout* timeGroup(QLabel* current, QLabel* separator, QLabel* duration)
{
    // The layout starts without a parent, so the caller must pass it to addLayout, which takes
    // ownership. The labels must already have the bar as their parent.
    auto* group = new QHBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(current);
    group->addWidget(separator);
    group->addWidget(duration);
    return group;
}

} // namespace

// m_ui must point to a Form before this runs, since it is dereferenced at once. Rows appear from
// top to bottom in the order they are added to the two vertical layouts.
void CKSPlayerPanel::buildForm()
{
    Form& ui = *m_ui;
    // A name given by the owner is kept, so style rules or lookups that use it go on working.
    if (objectName().isEmpty())
        setObjectName("CKSPlayerPanel");
    resize(838, 546);
    setWindowTitle(tr("Frame"));
    ui.verticalLayout_2 = new QVBoxLayout(this);
    ui.verticalLayout_2->setObjectName("verticalLayout_2");
    ui.verticalLayout_2->setSpacing(0);
    ui.verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    ui.widgetTitlePlayer = fixedHeightRow("widgetTitlePlayer", kTitleHeight, this);
    auto* titleLayout = new QHBoxLayout(ui.widgetTitlePlayer);
    titleLayout->setContentsMargins(10, 0, 0, 0);
    m_titleLabel = new QLabel(tr("Player"), ui.widgetTitlePlayer);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch();
    ui.verticalLayout_2->addWidget(ui.widgetTitlePlayer);

    ui.widget_container = new QWidget(this);
    ui.widget_container->setObjectName("widget_container");
    ui.widget_container->setMinimumSize(0, 0);
    QFont font = ui.widget_container->font();
    font.setPointSize(12);
    ui.widget_container->setFont(font);
    ui.player_VLayout = new QVBoxLayout(ui.widget_container);
    ui.player_VLayout->setObjectName("player_VLayout");
    ui.player_VLayout->setSpacing(0);
    // The side margins of 2 pixels hold for the normal window; setupAsFullscreenWindow sets them
    // to zero.
    ui.player_VLayout->setContentsMargins(2, 0, 2, 0);
    ui.verticalLayout_2->addWidget(ui.widget_container);

    ui.widget = new QWidget(ui.widget_container);
    ui.widget->setObjectName("widget");
    ui.widget->setStyleSheet(QString());
    ui.widget->setFocusPolicy(Qt::NoFocus);
    // The live window lies outside any layout: the ratio choice places it.
    ui.openGLWidget = new CEkLiveWindowWidget(ui.widget);
    ui.openGLWidget->setObjectName("openGLWidget");
    // Starting rectangle only: layoutLiveWindow and placeOnFullScreen replace it.
    // buildGraphicsView reads the size that is current when it runs.
    ui.openGLWidget->setGeometry(30, 40, 651, 241);
    ui.player_VLayout->addWidget(ui.widget);

    ui.widget_btns = fixedHeightRow("widget_btns", kButtonBarHeight, ui.widget_container);
    auto* buttonsLayout = new QHBoxLayout(ui.widget_btns);
    buttonsLayout->setContentsMargins(10, 0, 10, 0);
    m_currentTimeLabel = playerTimeLabel("label_text_color", "00:00:00", ui.widget_btns);
    // A fixed width keeps the row still while the digits change. Right alignment here and left
    // alignment for the duration hold both times close to the slash.
    m_currentTimeLabel->setFixedSize(53, kTimeLabelHeight);
    m_currentTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* separator = playerTimeLabel("label_line", "/", ui.widget_btns);
    separator->setFixedSize(6, kTimeLabelHeight);
    separator->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_durationLabel = playerTimeLabel(nullptr, "00:00:00", ui.widget_btns);
    m_durationLabel->setFixedSize(53, kTimeLabelHeight);
    m_durationLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    buttonsLayout->addLayout(timeGroup(m_currentTimeLabel, separator, m_durationLabel));
    // This stretch and the one after the play button share the free width equally, which puts the
    // button midway between the time group and the ratio box, not at the exact centre of the bar.
    buttonsLayout->addStretch();
    m_btnPlay = iconButton("btnPlay", ":/res/images/monitor/btn_play.png", ui.widget_btns);
    m_btnPlay->setMinimumSize(22, 22);
    buttonsLayout->addWidget(m_btnPlay);
    buttonsLayout->addStretch();

    m_comboBoxRatio = new CKSCustomeComboBox(ui.widget_btns);
    m_comboBoxRatio->setObjectName("comboBoxRatio");
    m_comboBoxRatio->setFixedSize(110, 20);
    m_comboBoxRatio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_comboBoxRatio->setView(new QListView(m_comboBoxRatio));
    const struct {
        QString text;
        const char* icon;
    } ratios[] = {{tr("original"), nullptr},
                  {"16:9", ":/res/images/monitor/scale_16-9.png"},
                  {" 4:3", ":/res/images/monitor/scale_4-3.png"},
                  {" 1:1", ":/res/images/monitor/scale_1-1.png"},
                  {"  3:4", ":/res/images/monitor/scale_3-4.png"},
                  {"  9:16", ":/res/images/monitor/scale_9-16.png"}};
    QStringList icons;
    // The enum value serves as table index, combo box row and item data at once, so a new ratio
    // must take the same place in the enum and in the table. on_ratioBoxChange reads the value
    // back through currentData.
    for (int type = KSRatioOriginal; type <= KSRatio9x16; ++type) {
        m_comboBoxRatio->insertItem(type, QIcon(), ratios[type].text, type);
        // The original has no icon and adds nothing, so the icon list is one shorter than the
        // rows: "16:9" is row 1 but icon 0.
        if (ratios[type].icon)
            icons << ratios[type].icon;
    }
    m_comboBoxRatio->setIconList(icons);
    buttonsLayout->addWidget(m_comboBoxRatio);
    buttonsLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_btnFullScreen =
        iconButton("btnFullScreen", ":/res/images/monitor/btn_fullscreen.png", ui.widget_btns);
    m_btnFullScreen->setMinimumSize(22, 22);
    buttonsLayout->addWidget(m_btnFullScreen);
    ui.player_VLayout->addWidget(ui.widget_btns);
}

// The bar is a direct child of the panel and belongs to no layout, so it can float over the
// picture. It stays hidden until setupAsFullscreenWindow shows it, and placeOnFullScreen sets its
// position.
void CKSPlayerPanel::buildControlBar()
{
    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName("container_fs_btns");
    m_controlBar->setFixedSize(520, 32);
    m_controlBar->hide();
    auto* layout = new QHBoxLayout(m_controlBar);
    // Margins of 5 pixels in a bar 32 high leave 22 for the controls.
    layout->setContentsMargins(5, 5, 5, 5);
    m_fsPlayButton = iconButton("btn_transparent", ":/res/images/monitor/btn_play.png", m_controlBar);
    layout->addWidget(m_fsPlayButton);
    m_fsCurrentTimeLabel = playerTimeLabel("label_text_color", "00:00:00", m_controlBar);
    m_fsCurrentTimeLabel->setFixedWidth(49);
    auto* separator = playerTimeLabel("label_line", QString(), m_controlBar);
    separator->setFixedSize(1, kTimeLabelHeight);
    m_fsDurationLabel = playerTimeLabel(nullptr, "00:00:00", m_controlBar);
    m_fsDurationLabel->setFixedWidth(49);
    layout->addLayout(timeGroup(m_fsCurrentTimeLabel, separator, m_fsDurationLabel));
    m_prograssSlider = new CKSPrograssSlider(m_controlBar);
    m_prograssSlider->setStep(1000);
    layout->addWidget(m_prograssSlider);
    m_normalSizeButton =
        iconButton("btn_transparent", ":/res/images/monitor/btn_normal.png", m_controlBar);
    layout->addWidget(m_normalSizeButton);
}

// The view is a child of the live window, so it moves and hides with it. It does not follow a
// change of size: code that resizes the live window must set the view's geometry too.
void CKSPlayerPanel::buildGraphicsView()
{
    CEkLiveWindowWidget* live = liveWindow();
    m_graphicsView = new QGraphicsView(live);
    m_graphicsView->resize(live->size());
    m_graphicsView->setFocusPolicy(Qt::NoFocus);
    // With this attribute a close() deletes the view, so use hide() to take it out of sight for a
    // while.
    m_graphicsView->setAttribute(Qt::WA_DeleteOnClose);
    // Move events arrive even with no button pressed, which hovering over the rectangle depends
    // on.
    m_graphicsView->setAttribute(Qt::WA_MouseTracking);
    m_graphicsView->setDragMode(QGraphicsView::NoDrag);
    // The view takes the mouse over the picture without painting over it:
    // the toolkit hands it the mouse by its geometry, and any colour here,
    // however faint, would tint the picture the user judges colours by.
    // Its viewport fills with its own role, which must be clear as well.
    QPalette palette = m_graphicsView->palette();
    const QBrush clear(Qt::transparent);
    palette.setBrush(backgroundRole(), clear);
    palette.setBrush(m_graphicsView->viewport()->backgroundRole(), clear);
    m_graphicsView->setPalette(palette);
    m_graphicsView->setStyleSheet("border:0px");
    m_graphicsView->setCacheMode(QGraphicsView::CacheBackground);
    m_graphicsView->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    m_graphicsView->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    m_graphicsView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_graphicsView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_graphicsView->setRenderHint(QPainter::Antialiasing);
    // Scroll bars would take space from the viewport and let the scene shift against the picture
    // beneath it.
    m_graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // A view does not own its scene, so the panel's smart pointer keeps it alive. The scene must
    // outlast its use by the view.
    m_graphicsScene.reset(new CKSGraphicsScene);
    m_graphicsScene->liveWindow = live;
    m_graphicsView->setScene(m_graphicsScene.get());
    // Signals are joined to signals: the panel passes both on unchanged, and listeners need not
    // know the scene.
    connect(m_graphicsScene.get(), &CKSGraphicsScene::signalGraphisRectClick, this,
            &CKSPlayerPanel::signalGraphisRectClick);
    connect(m_graphicsScene.get(), &CKSGraphicsScene::signalAddItem, this,
            &CKSPlayerPanel::signalAddItem);
    m_graphicsView->show();
}
