/*
 * Builds the timeline panel: toolbar, ruler, track list and scroll bar share a grid, while the
 * needle and the preview line are created outside it. The constructor makes the widgets first,
 * fills the toolbar, then connects the children and last fetches the engine manager. From then on
 * control arrives through signals: needle, ruler, zoom slider, cursor box and track list call
 * slots of this widget, and some notices are passed on under the same name.
 */
#include "app/timeline/KSTimeLineWidget.h"

#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineRuler.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "app/timeline/KSTrackWidget.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>

namespace {

QFrame* makeToolbarLine(const char* name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setMaximumHeight(15);
    line->setStyleSheet("color: #363636");
    return line;
}

// The button starts disabled and stays so until other code enables it.
QToolButton* makeToolButton(const char* name, int maxWidth, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setMaximumSize(maxWidth, 15);
    button->setEnabled(false);
    return button;
}

} // namespace

// After its leading 0 the tick table lists, longest first, exactly the intervals that
// CKSTimeLineRuler::majorLabel has a case for. An interval handed to the ruler without such a case
// gets the label 00:00 at every major mark.
CKSTimeLineWidget::CKSTimeLineWidget(CKSMainEditWindow* ownerWindow, QWidget* parent)
    : QFrame(parent),
      m_tickTable{0, 216000, 108000, 54000, 36000, 18000, 9000, 3600, 1800, 900,
                  600, 300, 150, 60, 30, 15, 10, 5, 2},
      m_mainWindow(ownerWindow)
{
    registerEditMetaTypes();
    setupUi();
    setObjectName("CKSTimeLineWidget");
    setMinimumHeight(256);
    initToolBar();
    initClipMenu();

    connect(m_rulerSlider, &QSlider::valueChanged, this,
            &CKSTimeLineWidget::onRulerSliderValueChanged);
    // Changing the step leaves the slider's value alone, so the slot connected above does not run
    // while the needle is still missing.
    m_rulerSlider->setSingleStep(10);
    // From here on events for the slider and the scroll bar pass through this widget's eventFilter
    // before the controls see them.
    m_rulerSlider->installEventFilter(this);
    m_scrollBar->installEventFilter(this);

    m_needle = new CKSTimelineNeedle(this);
    // The casts give the braced list one common element type, which the loop needs to deduce it;
    // m_toolBar needs none.
    for (QWidget* target : {static_cast<QWidget*>(m_needle), static_cast<QWidget*>(m_rulerSlider),
                            static_cast<QWidget*>(m_ruler), m_toolBar})
        target->setAcceptDrops(true);
    connect(m_needle, &CKSTimelineNeedle::needleMoveStop, this, &CKSTimeLineWidget::onNeedleMoveStop);
    connect(m_needle, &CKSTimelineNeedle::signalNeedleMouseisPressed, this,
            &CKSTimeLineWidget::signalNeedleMouseisPressed);
    // Letting go of the needle and letting go of the ruler end in the same slot, so a seek
    // finishes alike from either.
    connect(m_ruler, &CKSTimeLineRuler::needleMoveStop, this, &CKSTimeLineWidget::onNeedleMoveStop);
    connect(m_needle, &CKSTimelineNeedle::needlePosChanged, this,
            &CKSTimeLineWidget::OnNeedlePosChanged);
    connect(m_ruler, &CKSTimeLineRuler::changeNeedlePos, this,
            &CKSTimeLineWidget::onChangeNeedlePos);

    // Registered before the track list is connected, so that a queued signal can carry copies of
    // these types.
    qRegisterMetaType<SKSAssetItemInfo>("SKSAssetItemInfo");
    qRegisterMetaType<AddedClipInfo>("AddedClipInfo");
    connectTrackList();
    // Rows and clips place themselves by offsets they all share, which the
    // timeline of a closed window may have left scrolled: this one starts
    // at the start, as its own scroll bar does.
    m_trackList->applyScrollValue(m_scrollValue);
    CKSTrackWidget::setTimeZeroX(m_timeZeroX);

    // currentTimeline goes through this pointer, so it must not be called before this point.
    m_engineManager = CKSEngineManager::getInstance();
    m_streamingContext = m_engineManager->streamingContext();
    // Qt drops this connection when either end is destroyed, so the destructor has nothing to
    // disconnect.
    connect(m_engineManager, &CKSEngineManager::signal_saveCurrentOperation, this,
            &CKSTimeLineWidget::onSaveOpration);

    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_StaticContents);
    m_previewLine = new CKSTimelinePreviewLine(this);

    // Connected only after initToolBar has filled the box: adding the first item moves the index
    // from -1 to 0, which would otherwise call the slot during construction.
    connect(m_cursorCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CKSTimeLineWidget::onCursorComboBoxIndexChanged);
    // Looks for slots named on_, object name, signal name among the children that exist now, so it
    // has to follow setupUi, and the object names given there are part of the wiring.
    QMetaObject::connectSlotsByName(this);
}

CKSTimeLineWidget::~CKSTimeLineWidget()
{
    // The helper can be null, and then there is no speech session to log out of.
    if (m_voiceHelper)
        m_voiceHelper->logoutSpeechService();
}

void CKSTimeLineWidget::setupUi()
{
    resize(824, 335);
    setWindowTitle(tr("Widget"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Column 1, which holds the ruler, takes the spare width; column 0 has no widget of its own,
    // only parts of those spanning both.
    grid->setColumnStretch(1, 1);

    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName("timeline_toolBar");
    m_toolBar->setFixedHeight(60);
    m_toolBar->setStyleSheet(QString());
    auto* bar = new QHBoxLayout(m_toolBar);
    bar->setObjectName("horizontalLayout");
    bar->setSpacing(30);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_cursorCombo = new QComboBox(m_toolBar);
    m_cursorCombo->setObjectName("comboBox_cursor");
    m_cursorCombo->setFixedSize(70, 24);
    bar->addWidget(m_cursorCombo);
    bar->addWidget(makeToolbarLine("line", m_toolBar));
    // The pointers are not kept, so these buttons are reached later by object name, as toolButton
    // does. Renaming one means changing each place that uses the name.
    for (const char* name : {"btn_undo", "btn_redo"})
        bar->addWidget(makeToolButton(name, 15, m_toolBar));
    bar->addWidget(makeToolbarLine("line_2", m_toolBar));
    for (const char* name : {"btn_splite", "btn_del"})
        bar->addWidget(makeToolButton(name, 15, m_toolBar));
    bar->addWidget(makeToolbarLine("line_3", m_toolBar));
    for (const char* name : {"btn_mirror", "btn_rotate", "btn_trim", "btn_freeze", "btn_upend"})
        bar->addWidget(makeToolButton(name, 15, m_toolBar));
    // This expanding spacer takes the free width and pushes the zoom controls to the right end.
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* zoomFrame = new QFrame(m_toolBar);
    zoomFrame->setObjectName("frame");
    zoomFrame->setMinimumWidth(100);
    zoomFrame->setFrameShape(QFrame::StyledPanel);
    zoomFrame->setFrameShadow(QFrame::Raised);
    auto* zoom = new QHBoxLayout(zoomFrame);
    zoom->setObjectName("horizontalLayout_2");
    zoom->setSpacing(3);
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Despite their names, bigSlider and smallSlider are tool buttons, placed to the left and
    // right of the real slider.
    m_bigSlider = makeToolButton("bigSlider", 16, zoomFrame);
    m_rulerSlider = new QSlider(Qt::Horizontal, zoomFrame);
    m_rulerSlider->setObjectName("rulerSlider");
    m_rulerSlider->setMaximumWidth(150);
    // The minimum stays at Qt's default of 0, so the range is 0 to 1000 and a single step of 10 is
    // one hundredth of it.
    m_rulerSlider->setMaximum(1000);
    m_rulerSlider->setSingleStep(10);
    m_rulerSlider->setEnabled(false);
    m_smallSlider = makeToolButton("smallSlider", 16, zoomFrame);
    zoom->addWidget(m_bigSlider);
    zoom->addWidget(m_rulerSlider);
    zoom->addWidget(m_smallSlider);
    bar->addWidget(zoomFrame);
    bar->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    grid->addWidget(m_toolBar, 0, 0, 1, 2);

    m_ruler = new CKSTimeLineRuler(this);
    m_ruler->setObjectName("ruler");
    m_ruler->setFixedHeight(20);
    grid->addWidget(m_ruler, 1, 1);

    m_trackList = new CKSTrackListWidget(this);
    m_trackList->setObjectName("listWidget");
    m_trackList->setStyleSheet(QString());
    grid->addWidget(m_trackList, 2, 0, 1, 2);

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName("scrollBar");
    grid->addWidget(m_scrollBar, 3, 0, 1, 2);
}

void CKSTimeLineWidget::initToolBar()
{
    // The combo box takes ownership of the view.
    m_cursorCombo->setView(new QListView(m_cursorCombo));
    const QString arrow = ":/res/images/timeline/cursor_arrow.png";
    const QString trim = ":/res/images/timeline/cursor_trim.png";
    // The third argument stores the image path as the item's data. The order matters as well: the
    // change signal carries only an index, 0 for select and 1 for trim.
    m_cursorCombo->addItem(QIcon(arrow), tr("select"), arrow);
    m_cursorCombo->addItem(QIcon(trim), tr("trim"), trim);
}

void CKSTimeLineWidget::connectTrackList()
{
    CKSTrackListWidget* list = m_trackList;
    connect(list, &CKSTrackListWidget::changeTotalDuration, this,
            &CKSTimeLineWidget::onChangeTotalDuration);
    connect(list, &CKSTrackListWidget::updateTotalDuration, this,
            &CKSTimeLineWidget::onUpdateTotalDuration);
    connect(list, &CKSTrackListWidget::addedClip, this, &CKSTimeLineWidget::onAddedClip);
    connect(list, &CKSTrackListWidget::clipClicked, this, &CKSTimeLineWidget::onClipClicked);
    connect(list, &CKSTrackListWidget::updateTrack, this, &CKSTimeLineWidget::onUpdateTrack);
    connect(list, &CKSTrackListWidget::seekOnClipTriming, this,
            &CKSTimeLineWidget::onSeekClipTriming);
    connect(list, &CKSTrackListWidget::curEditClipChanged, this,
            &CKSTimeLineWidget::onCurEditClipChanged);
    connect(list, &CKSTrackListWidget::rightButtonClicked, this,
            &CKSTimeLineWidget::onRightButtonClicked);
    connect(list, &CKSTrackListWidget::addFilterOnClip, this, &CKSTimeLineWidget::onAddFilterOnClip);
    // Moving and trimming a main track clip share one slot, which therefore cannot tell from the
    // call which of the two happened.
    connect(list, &CKSTrackListWidget::signalmoveMainTrackClip, this,
            &CKSTimeLineWidget::onModifyIdentifyCaption);
    connect(list, &CKSTrackListWidget::signaltrimingMaintrackClip, this,
            &CKSTimeLineWidget::onModifyIdentifyCaption);
    connect(list, &CKSTrackListWidget::signalAssetRefCountChanged, this,
            &CKSTimeLineWidget::signalAssetRefCountChanged);
    connect(list, &CKSTrackListWidget::signalClearAssetRef, this,
            &CKSTimeLineWidget::signalClearAssetRef);
    connect(list, &CKSTrackListWidget::signalNoClipClickedForSeek, this,
            &CKSTimeLineWidget::signalNoClipClickedForSeek);
    connect(list, &CKSTrackListWidget::showPreviewLineAndSeekCurTime, this,
            &CKSTimeLineWidget::onShowPreviewLineAndSeekCurTime);
    connect(list, &CKSTrackListWidget::hidePreviewLineAndSeekOldTime, this,
            &CKSTimeLineWidget::onHidePreviewLineAndSeekOldTime);
}

QToolButton* CKSTimeLineWidget::toolButton(const QString& objectName) const
{
    // The search is recursive, which it must be, as the buttons are children of the toolbar or the
    // zoom frame and not of this widget. An unknown name gives null.
    return findChild<QToolButton*>(objectName);
}

void CKSTimeLineWidget::setTimeline(CKSTimeline* timeline)
{
    // Stores the pointer and nothing more: no widget is refreshed and no signal is sent.
    m_timeline = timeline;
}

CKSTimeline* CKSTimeLineWidget::currentTimeline() const
{
    // Asks the engine manager and not m_timeline, so the result need not equal what setTimeline
    // stored, and it is null when the manager holds no timeline.
    return m_engineManager->currentTimeline.data();
}

#include "moc_KSTimeLineWidget.cpp"
