/*
 * Shows the timeline's tracks as rows of a list, with the main track and two null rows that the
 * constructor creates. The top null row comes first and the bottom one last, so loops over real
 * tracks run from 1 to count() - 2. Rows report clicks, drags and trims by signals, which the list
 * handles or passes on. Scale, tick and scroll values are pushed into both the row and the clip
 * widget classes, which have to agree on them. The list also finds edit points, mutes the main
 * track and hides rows scrolled out of view.
 */
#include "app/timeline/KSTrackListWidget.h"

#include "app/browser/KSAssetItemInfo.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSHoverWidget.h"
#include "app/timeline/KSMainTrackAudioSwitch.h"
#include "app/timeline/KSTrackWidget.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

constexpr int kNullRowHeight = 40;
// A time this close to a clip edge counts as on it.
constexpr int64_t kEditPointTolerance = 100;

// The limit itself is excluded: times 99 apart are near, times 100 apart are not.
bool isNear(int64_t a, int64_t b)
{
    return std::llabs(a - b) < kEditPointTolerance;
}

bool holdsMedia(TrackWidgetType kind)
{
    return kind == Main || kind == Video || kind == Audio;
}

} // namespace

CKSTrackListWidgetItem::CKSTrackListWidgetItem(int kind) : m_kind(kind)
{
    // Depends on the numeric order of the kinds: one numbered above BottomNull gets no size hint
    // here.
    if (kind <= BottomNull)
        setSizeHint(QSize(1, rowHeight(kind)));
}

int CKSTrackListWidgetItem::rowHeight(int kind)
{
    switch (kind) {
    case Main:
    case Video:
        return 76;
    case Audio:
        return 55;
    case Effect:
        return 30;
    default:
        return kNullRowHeight;
    }
}

CKSTrackListWidget::CKSTrackListWidget(QWidget* parent)
    : QListWidget(parent), m_engineManager(CKSEngineManager::getInstance())
{
    m_topNullItem = new CKSTrackListWidgetItem(TopNull);
    m_topNullRow = new CKSTrackWidget(TopNull);
    m_mainItem = new CKSTrackListWidgetItem(Main);
    m_mainRow = new CKSTrackWidget(Main);
    m_mainRow->isMainTrack = true;
    m_mainRow->isSelected = true;
    m_bottomNullItem = new CKSTrackListWidgetItem(BottomNull);
    m_bottomNullRow = new CKSTrackWidget(BottomNull);
    // Being a child of the main row, the switch follows it when the list scrolls vertically;
    // applyScrollValue() handles the horizontal scroll. Its height of 76 equals the main row's in
    // rowHeight().
    m_audioSwitch = new CKSMainTrackAudioSwitch(m_mainRow);
    m_audioSwitch->setFixedSize(130, 76);
    m_audioSwitch->move(0, 0);

    // Qt needs these types registered by name before they can travel through queued signal
    // connections.
    qRegisterMetaType<SKSAssetItemInfo>("SKSAssetItemInfo");
    qRegisterMetaType<AddedClipInfo>("AddedClipInfo");
    qRegisterMetaType<ClipAddState>("ClipAddState");

    connectTrackRow(m_mainRow);
    connect(m_mainRow, &CKSTrackWidget::updateTimelineDuration, this,
            &CKSTrackListWidget::updateTotalDuration);
    connect(m_mainRow, &CKSTrackWidget::signalmoveMainTrackClip, this,
            &CKSTrackListWidget::onMoveMainTrackClip);
    connect(m_mainRow, &CKSTrackWidget::signaltrimingMaintrackClip, this,
            &CKSTrackListWidget::signaltrimingMaintrackClip);
    connectNullRow(m_topNullRow);
    connectNullRow(m_bottomNullRow);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CKSTrackListWidget::onVerScrollBarChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &CKSTrackListWidget::onVerScrollBarChanged);
    connect(m_audioSwitch, &CKSMainTrackAudioSwitch::audioMute, this,
            &CKSTrackListWidget::onMuteClicked);

    // The order of these calls sets the row numbers: the null rows must stay outermost, because
    // the loops over tracks skip the first and last row.
    addItem(m_topNullItem);
    setItemWidget(m_topNullItem, m_topNullRow);
    addItem(m_mainItem);
    setItemWidget(m_mainItem, m_mainRow);
    addItem(m_bottomNullItem);
    setItemWidget(m_bottomNullItem, m_bottomNullRow);

    // Created after the three fixed rows, so they receive it here; later rows get it in
    // createRow().
    m_hoverWidget = new CKSHoverWidget(this);
    m_hoverWidget->hide();
    for (CKSTrackWidget* row : {m_topNullRow, m_mainRow, m_bottomNullRow})
        row->setHoverWidget(m_hoverWidget);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSpacing(5);
    viewport()->setObjectName("trackListWidget");
    setMouseTracking(true);
}

CKSTrackListWidget::~CKSTrackListWidget() = default;

CKSTrackWidget* CKSTrackListWidget::selectedRow() const
{
    return m_selectedRow.data();
}

// Null rows leave out the track update, trim seek and selectTrack signals that connectTrackRow()
// adds, in line with trackUnderMouseChanged(), which gives them no highlight.
void CKSTrackListWidget::connectNullRow(CKSTrackWidget* row)
{
    connect(row, &CKSTrackWidget::removeEmptyTrack, this, &CKSTrackListWidget::onRemoveEmptyTrack);
    connect(row, &CKSTrackWidget::showInsertPosLine, this, &CKSTrackListWidget::onShowInsertPosLine);
    connect(row, &CKSTrackWidget::curEditClipChanged, this, &CKSTrackListWidget::curEditClipChanged);
    connect(row, &CKSTrackWidget::clipClicked, this, &CKSTrackListWidget::clipClicked);
    connect(row, &CKSTrackWidget::rightButtonClicked, this, &CKSTrackListWidget::rightButtonClicked);
    connect(row, &CKSTrackWidget::noClipClickedForSeek, this,
            &CKSTrackListWidget::signalNoClipClickedForSeek);
    connectDropSignals(row);
}

void CKSTrackListWidget::connectTrackRow(CKSTrackWidget* row)
{
    connect(row, &CKSTrackWidget::removeEmptyTrack, this, &CKSTrackListWidget::onRemoveEmptyTrack);
    connect(row, &CKSTrackWidget::clipClicked, this, &CKSTrackListWidget::clipClicked);
    connect(row, &CKSTrackWidget::showInsertPosLine, this, &CKSTrackListWidget::onShowInsertPosLine);
    connect(row, &CKSTrackWidget::updateTrack, this, &CKSTrackListWidget::updateTrack);
    connect(row, &CKSTrackWidget::seekOnTriming, this, &CKSTrackListWidget::seekOnClipTriming);
    connect(row, &CKSTrackWidget::curEditClipChanged, this, &CKSTrackListWidget::curEditClipChanged);
    connect(row, &CKSTrackWidget::rightButtonClicked, this, &CKSTrackListWidget::rightButtonClicked);
    connect(row, &CKSTrackWidget::selectTrack, this, &CKSTrackListWidget::onTrackUnderMouseChanged);
    connect(row, &CKSTrackWidget::noClipClickedForSeek, this,
            &CKSTrackListWidget::signalNoClipClickedForSeek);
    connectDropSignals(row);
}

// Inserts a new track row at the given index. To keep the null rows outermost, the index must lie
// between 1 and count() - 1; the latter puts the row just above the bottom null row.
CKSTrackWidget* CKSTrackListWidget::createRow(int kind, int row)
{
    auto* widget = new CKSTrackWidget(TrackWidgetType(kind));
    widget->setHoverWidget(m_hoverWidget);
    auto* item = new CKSTrackListWidgetItem(kind);
    connect(widget, &CKSTrackWidget::updateTimelineDuration, this,
            &CKSTrackListWidget::updateTotalDuration);
    connectTrackRow(widget);
    // The item must be in the list before it can carry a widget. From these two calls on, the list
    // owns the item and the view owns the widget.
    insertItem(row, item);
    setItemWidget(item, widget);
    return widget;
}

// The result can be null, for instance for a row without a track widget, so callers test it before
// use.
CKSTrackWidget* CKSTrackListWidget::trackAt(int row) const
{
    if (row < 0 || row > count())
        return nullptr;
    return qobject_cast<CKSTrackWidget*>(itemWidget(item(row)));
}

// A widget that is not in the list, or null, gives -1. Callers compare with 1 to catch that and
// the top null row at 0 in one test.
int CKSTrackListWidget::rowOfTrack(CKSTrackWidget* widget) const
{
    for (int row = 0; row < count(); ++row)
        if (itemWidget(item(row)) == widget)
            return row;
    return -1;
}

int CKSTrackListWidget::effectRowCount() const
{
    int rows = 0;
    for (int row = 1; row < count() - 1; ++row)
        if (CKSTrackWidget* widget = trackAt(row); widget && widget->getTrackType() == Effect)
            ++rows;
    return rows;
}

// Sizes the two null rows alike, so the tracks sit near the middle of a tall list. Rows added or
// removed change the sum, and a resize changes the height.
void CKSTrackListWidget::updateNullRowHeights()
{
    int sum = 0;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* it = item(row);
        if (it != m_topNullItem && it != m_bottomNullItem)
            sum += it->sizeHint().height();
    }
    const int listHeight = height();
    // With tracks 76 high in a list of 400, 76 + 80 is below 400, so each null row gets (400 - 76
    // - 40) / 2 = 142. With tracks of 300 in a list of 360, 380 is not below 360 and each gets 40.
    const int nullHeight = sum + 2 * kNullRowHeight < listHeight
                               ? int((listHeight - sum - kNullRowHeight) * 0.5)
                               : kNullRowHeight;
    m_topNullItem->setSizeHint(QSize(1, nullHeight));
    m_bottomNullItem->setSizeHint(QSize(1, nullHeight));
}

// Moves the highlight from the remembered row to the given one and repaints both. Null just clears
// it.
void CKSTrackListWidget::highlightRow(CKSTrackWidget* row)
{
    if (m_selectedRow == row)
        return;
    if (m_selectedRow) {
        m_selectedRow->isSelected = false;
        m_selectedRow->update();
    }
    if (row) {
        row->isSelected = true;
        row->update();
    }
    m_selectedRow = row;
}

// sender() is valid only while a signal is being delivered, so direct callers use
// trackUnderMouseChanged() and pass the row themselves.
void CKSTrackListWidget::onTrackUnderMouseChanged()
{
    trackUnderMouseChanged(qobject_cast<CKSTrackWidget*>(sender()));
}

void CKSTrackListWidget::trackUnderMouseChanged(CKSTrackWidget* senderRow)
{
    // An index below 1 means the remembered row has left the list or is the top null row. It is
    // forgotten first, so highlightRow() does not repaint it.
    if (m_selectedRow && rowOfTrack(m_selectedRow) < 1)
        m_selectedRow = nullptr;
    if (senderRow && senderRow->isNullRow())
        return;
    highlightRow(senderRow);
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    // When no listed track ended up highlighted, for example because the sender was null, the
    // highlight falls back to the track of the current clip.
    if (rowOfTrack(m_selectedRow) < 1 && current && current->trackWidget())
        highlightRow(current->trackWidget());
}

void CKSTrackListWidget::emitIfCurClipChanged()
{
    if (CKSTrackWidget::takeCurClipChanged())
        emit curEditClipChanged();
}

// Lists one path per clip, so a file used by three clips appears three times.
QStringList CKSTrackListWidget::usedMediaPaths() const
{
    // An audio row's clip cut from a video file shares the video's path.
    static const QStringList kVideoSuffixes{"mov", "mp4", "avi", "m4v", "mkv",
                                            "mpg", "f4v", "flv", "rmvb"};
    QStringList paths;
    for (int row = 1; row < count() - 1; ++row) {
        const CKSTrackWidget* widget = trackAt(row);
        if (!widget || !holdsMedia(widget->getTrackType()))
            continue;
        for (const CKSClipWidget* clip : widget->clipWidgets()) {
            // A stand-in counts for the missing file it plays for.
            const CKSClip* model = clip->getModelClip();
            const QString path = model ? model->mediaFilePath() : clip->mediaPath();
            // The suffix is compared in lower case: on an audio row "a.MP4" is left out and
            // "a.mp3" is kept. On main and video rows both would count.
            if (widget->getTrackType() == Audio &&
                kVideoSuffixes.contains(QFileInfo(path).suffix().toLower()))
                continue;
            paths << path;
        }
    }
    return paths;
}

// Finds the nearest clip edge before or after the time over all track rows, or returns the time
// itself when there is none. Each row offers candidates, then the closest one in the wanted
// direction wins. The neighbour lookups rely on clipWidgets() being in time order.
int64_t CKSTrackListWidget::findEditPoint(int64_t time, bool forward) const
{
    std::vector<int64_t> candidates;
    for (int row = 1; row < count() - 1; ++row) {
        const CKSTrackWidget* widget = trackAt(row);
        if (!widget)
            continue;
        const QList<CKSClipWidget*> clips = widget->clipWidgets();
        for (int j = 0; j < clips.size(); ++j) {
            const int64_t in = clips[j]->getInPoint();
            const int64_t out = clips[j]->getOutPoint();
            const CKSClipWidget* previous = j > 0 ? clips[j - 1] : nullptr;
            const CKSClipWidget* next = j + 1 < clips.size() ? clips[j + 1] : nullptr;
            // A neighbour offers the edge facing the time, or its far edge
            // when the time is already on the facing one.
            auto neighbourEdge = [time](int64_t facing, int64_t far) {
                return isNear(time, facing) ? far : facing;
            };
            bool finished = false;
            // With clips 0-1000 and 1500-3000, going back from 1500 lands here on the second clip:
            // the previous clip's end, 1000, is not near 1500 and becomes the candidate. Had the
            // first clip ended at 1500, its own pass would already have offered its start, 0.
            if (isNear(time, in)) {
                if (forward) {
                    candidates.push_back(out);
                    finished = true;
                }
                else if (previous) {
                    candidates.push_back(
                        neighbourEdge(previous->getOutPoint(), previous->getInPoint()));
                    finished = true;
                }
            }
            else if (isNear(time, out)) {
                if (!forward) {
                    candidates.push_back(in);
                    finished = true;
                }
                else if (next) {
                    candidates.push_back(neighbourEdge(next->getInPoint(), next->getOutPoint()));
                    finished = true;
                }
            }
            else if (in < time && time < out) {
                candidates.push_back(forward ? out : in);
                finished = true;
            }
            else if (time < in) {
                if (forward) {
                    candidates.push_back(in);
                    finished = true;
                }
                else if (previous) {
                    candidates.push_back(
                        neighbourEdge(previous->getOutPoint(), previous->getInPoint()));
                    finished = true;
                }
            }
            // An edge that is the time itself (a clip shorter than the
            // tolerance ends there) is no step: the clips after it may hold one.
            if (finished && (forward ? candidates.back() > time : candidates.back() < time))
                break;
            // Going back from behind the row's last clip, no later clip exists to offer this end
            // as its neighbour's edge. From 5000 in the example, this adds 3000.
            if (!next && !forward && time > out)
                candidates.push_back(out);
        }
    }
    // An edge on the far side of the time, or on the time, is no edit point
    // that way: before the first clip's end, "back" found the next cut ahead.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [time, forward](int64_t edge) {
                                        return forward ? edge <= time : edge >= time;
                                    }),
                     candidates.end());
    if (candidates.empty())
        return time;
    // The candidates now all lie on the wanted side, so the smallest is nearest going forward and
    // the largest going back: 1000 and 1400 from two rows give 1400 when going back from 1500.
    return forward ? *std::min_element(candidates.begin(), candidates.end())
                   : *std::max_element(candidates.begin(), candidates.end());
}

// Mutes through the track's volume and remembers the old one for unmuting. The loop ends at the
// first main row that has a track; without one, neither the volume nor the clips change.
void CKSTrackListWidget::onMuteClicked(bool mute)
{
    for (int row = 1; row < count() - 1; ++row) {
        CKSTrackWidget* widget = trackAt(row);
        if (!widget || !widget->isMainTrack || !widget->track())
            continue;
        if (mute) {
            // A track that is silent already (a draft saved muted) keeps the
            // volume to come back to: saving its 0 would mute it for good.
            if (const float volume = widget->track()->getVolume(); volume > 0)
                m_savedMainVolume = volume;
            widget->track()->setVolume(0);
        }
        else {
            widget->track()->setVolume(m_savedMainVolume);
        }
        widget->setClipsMuted(mute);
        m_engineManager->saveCurrentOperator(mute ? "mute main track" : "unmute main track");
        return;
    }
}

// Derives the switch and the look of the clips from the track's volume, without changing it. A
// main row that has no track yet shows as sound on.
void CKSTrackListWidget::showMainTrackMuteState()
{
    const CKSTrack* track = m_mainRow->track();
    const bool soundOn = !track || track->getVolume() > 0;
    m_audioSwitch->setSoundOn(soundOn);
    m_mainRow->setClipsMuted(!soundOn);
}

void CKSTrackListWidget::onShowInsertPosLine(QWidget* trackWidget, InsertPosLineRegion region,
                                             bool isShow)
{
    m_insertLineShown = isShow;
    // Hiding names no row, and must repaint too: a line left on screen
    // points at a new row no drop makes.
    viewport()->update();
    for (int row = 0; row < count(); ++row) {
        if (itemWidget(item(row)) != trackWidget)
            continue;
        const QRect rect = visualItemRect(item(row));
        // For a row rectangle with top 50 and height 76, bottom() is 125, as Qt counts the last
        // pixel inside. The line then lies at 130 below the row or at 44 above it.
        const int y = region == BelowRow ? rect.bottom() + 5 : rect.top() - 6;
        // update() only schedules a repaint, so the paint that follows already sees the line set
        // here.
        m_insertLine = QLine(0, y, rect.right(), y);
        return;
    }
}

void CKSTrackListWidget::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (!m_insertLineShown)
        return;
    // In a scroll area, paint events belong to the viewport, so the painter has to open on it and
    // not on the list.
    QPainter painter(viewport());
    painter.setPen(QPen(QColor("#4388FF"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(m_insertLine);
}

// Turns a press that reaches the list itself into a seek. The base handler is not called, so such
// a press does not start the list's own selection.
void CKSTrackListWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    // Presses left of time zero would ask for a time before the start.
    const int64_t time =
        int64_t((event->pos().x() - CKSTrackWidget::timeZeroX()) / CKSTrackWidget::pixPerMsec());
    emit signalNoClipClickedForSeek(std::max<int64_t>(time, 0));
}

void CKSTrackListWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    // The bar sits in a container of its own: its edge in list coordinates,
    // or the list's right edge while it is hidden.
    const QScrollBar* bar = verticalScrollBar();
    const int barLeft = bar->isVisible() ? bar->mapTo(this, QPoint(0, 0)).x() : width();
    // The preview follows a plain hover only; a held button or modifier key hides it, as does
    // coming close to the scroll bar. With the bar at 800, x = 795 previews at 791 and x = 796
    // hides the line.
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier &&
        x < barLeft - 4)
        emit showPreviewLineAndSeekCurTime(x - 4);
    else
        emit hidePreviewLineAndSeekOldTime();
}

void CKSTrackListWidget::leaveEvent(QEvent* event)
{
    // No more move events arrive once the mouse is outside, so the preview has to end here.
    emit hidePreviewLineAndSeekOldTime();
    QListWidget::leaveEvent(event);
}

void CKSTrackListWidget::wheelEvent(QWheelEvent* event)
{
    // Ctrl+wheel is the panel's zoom.
    if (event->modifiers() == Qt::ControlModifier) {
        // An ignored wheel event goes on to the parent widget. The test wants Ctrl alone, so Ctrl
        // with Shift still scrolls the list.
        event->ignore();
        return;
    }
    QListWidget::wheelEvent(event);
}

void CKSTrackListWidget::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The null rows' height is worked out from the list's height, so it is renewed with each
    // resize.
    updateNullRowHeights();
}

// Hides track rows that lie wholly outside the list and shows them again when they return. Rows
// without clips are left alone.
void CKSTrackListWidget::onVerScrollBarChanged()
{
    const QRect visible = rect();
    for (int row = 0; row < count(); ++row) {
        CKSTrackWidget* widget = trackAt(row);
        if (!widget || widget->clipWidgets().isEmpty())
            continue;
        // Mapped to list coordinates, so that it can be compared with rect().
        const QRect rowRect(widget->mapTo(this, QPoint(0, 0)), widget->size());
        const bool outside = rowRect.bottom() < visible.top() || rowRect.top() > visible.bottom();
        // isVisible() and isHidden() are not opposites: while the list itself is not on screen, a
        // row that was never hidden is neither, and both branches leave it as it is.
        if (outside && widget->isVisible()) {
            widget->hide();
        }
        else if (!outside && widget->isHidden()) {
            widget->show();
            // Run after show(), so the clips are brought up to date for a row that is on view
            // again.
            widget->updateClipVisibility();
        }
    }
}

// Rows and clips each keep their own copy of the scale, and both must change together or clips
// would no longer match the times of their row. Unlike applyScrollValue(), this does not
// reposition the clips.
void CKSTrackListWidget::applyPixPerMsec(double pixPerMsec)
{
    CKSTrackWidget::setPixPerMsec(pixPerMsec);
    CKSClipWidget::setPixelsPerMsec(pixPerMsec);
}

void CKSTrackListWidget::applyTickSpacingPx(int pixels)
{
    CKSTrackWidget::setTickSpacingPx(pixels);
    CKSClipWidget::setTickSpacingPx(pixels);
}

void CKSTrackListWidget::applyTickFrames(int frames)
{
    CKSTrackWidget::setTickFrames(frames);
    CKSClipWidget::setTickFrames(frames);
}

void CKSTrackListWidget::applyScrollValue(int value)
{
    m_scrollValue = value;
    // The switch moves left by the scroll value within its row: a value of 30 puts it at x = -30.
    m_audioSwitch->move(-value, 0);
    CKSTrackWidget::setScrollValue(value);
    CKSClipWidget::setScrollOffset(value);
    // Comes last, after both classes have the new offset, so no row is laid out with the old one.
    repositionAllClipWidgets();
}

void CKSTrackListWidget::repositionAllClipWidgets()
{
    for (int row = 0; row < count(); ++row)
        if (CKSTrackWidget* widget = trackAt(row))
            widget->repositionClipWidgets();
}

void CKSTrackListWidget::updateAllClipVisibility()
{
    for (int row = 0; row < count(); ++row)
        if (CKSTrackWidget* widget = trackAt(row))
            widget->updateClipVisibility();
}

void CKSTrackListWidget::onMoveMainTrackClip(CKSClipWidget* clipWidget)
{
    emit signalmoveMainTrackClip(clipWidget);
}

#include "moc_KSTrackListWidget.cpp"
