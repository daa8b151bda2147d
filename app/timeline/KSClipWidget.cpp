/*
 * Draws one item of a timeline row and turns its times, in milliseconds, into a width and a
 * horizontal position. The zoom, tick and scroll values are static and shared by all widgets, and
 * a static registry of the live widgets lets a zoom change or a selection reach the others. A
 * widget holds no model clip: it finds the clip through its row's track, using its own index in
 * the row. Painting depends on the kind, the subtype and the moving, placeable and selected flags.
 */
#include "app/timeline/KSClipWidget.h"

#include "app/browser/pages/KSMediaRecord.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

double CKSClipWidget::s_pixelsPerMsec = 1.0;
// The tick spacing and the frames per tick must both be set before positionX is called, which
// divides by the frame count.
int CKSClipWidget::s_tickSpacingPx = 0;
int CKSClipWidget::s_tickFrames = 0;
int CKSClipWidget::s_scrollOffset = 0;
int CKSClipWidget::s_desktopWidth = 0;
int CKSClipWidget::s_twiceDesktopWidth = 0;
// Holds plain pointers without owning them; the constructor adds a widget and the destructor
// removes it.
QList<CKSClipWidget*> CKSClipWidget::s_registry;

namespace {

// One timeline frame, in milliseconds.
constexpr double kClipFrameMsec = 1000.0 / 30.0;

int heightOfKind(int kind, int subtype)
{
    switch (kind) {
    case CKSClipWidget::VideoKind:
        return 76;
    case CKSClipWidget::AudioKind:
        return 55;
    case CKSClipWidget::EffectKind:
        // The range test relies on the effect, filter and adjust subtypes being consecutive
        // values; these get the low rows of 30 pixels, and other effect items such as stickers get
        // 76.
        return subtype >= CKSClipWidget::EffectSubtypeFx && subtype <= CKSClipWidget::AdjustSubtype
                   ? 30
                   : 76;
    default:
        return 50;
    }
}

bool clipProbeFile(const QString& path, SEkAVFileInfo* info)
{
    CEkStreamingContext* context = CKSEngineManager::getInstance()->streamingContext();
    // Answers false both without a streaming context and when the engine cannot read the file, so
    // callers may use the info only after true.
    return context && context->getAVFileInfo(CEkString::fromQString(path), info, 0, nullptr);
}

} // namespace

CKSClipWidget::CKSClipWidget(int kind, QWidget* parent, int subtype)
    : QWidget(parent), m_kind(kind), m_subtype(subtype)
{
    if (objectName().isEmpty())
        setObjectName("CKSClipWidget");
    setWindowTitle("Form");
    resize(626, 196);
    // The height is settled once from the kind and subtype, and both handle pictures are scaled to
    // it, so they fit without being rescaled while painting.
    const int height = heightOfKind(kind, subtype);
    m_leftHandle =
        QPixmap(":/res/images/timeline/viedeoClipLeft.png")
            .scaled(kHandleWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_rightHandle =
        QPixmap(":/res/images/timeline/viedeoClipRight.png")
            .scaled(kHandleWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setFixedHeight(height);
    // Without a primary screen the width stays at what an earlier widget stored, or 0.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        s_desktopWidth = screen->geometry().width();
    s_twiceDesktopWidth = 2 * s_desktopWidth;
    s_registry.append(this);
    setMouseTracking(true);
}

CKSClipWidget::~CKSClipWidget()
{
    // Without this the static setters would walk over a pointer to a destroyed widget.
    s_registry.removeOne(this);
}

void CKSClipWidget::updateWidth()
{
    // From 1000 to 3000 ms at 0.1 pixels per millisecond the body is 200 pixels wide; resizeToBody
    // adds a handle on both sides.
    resizeToBody(int(std::lround((outPoint - inPoint) * s_pixelsPerMsec)));
}

void CKSClipWidget::resizeToBody(int bodyWidth)
{
    resize(2 * kHandleWidth + bodyWidth, height());
    update();
}

void CKSClipWidget::setPreClipWidget(CKSClipWidget* widget)
{
    m_preClip = widget;
}

CKSClipWidget* CKSClipWidget::getPreClipWidget() const
{
    return m_preClip;
}

void CKSClipWidget::setPostClipWidget(CKSClipWidget* widget)
{
    m_postClip = widget;
}

CKSClipWidget* CKSClipWidget::getPostClipWidget() const
{
    return m_postClip;
}

void CKSClipWidget::setPreTransitionWidget(CKSClipWidget* widget)
{
    m_preTransition = widget;
}

CKSClipWidget* CKSClipWidget::getPreTransitionWidget() const
{
    return m_preTransition;
}

void CKSClipWidget::setPostTransitionWidget(CKSClipWidget* widget)
{
    m_postTransition = widget;
}

CKSClipWidget* CKSClipWidget::getPostTransitionWidget() const
{
    return m_postTransition;
}

void CKSClipWidget::setModelObject(QObject* object)
{
    m_modelObject = object;
}

QObject* CKSClipWidget::getModelObject() const
{
    return m_modelObject;
}

int CKSClipWidget::getIndexInTrack() const
{
    // A widget without a row answers 0, the same as the first one in a row. The cast is needed
    // only because the row's lookup takes a non-const pointer.
    return m_row ? m_row->indexOfClipWidget(const_cast<CKSClipWidget*>(this)) : 0;
}

void CKSClipWidget::setLabel(const QString& text)
{
    m_label = text;
    update();
}

void CKSClipWidget::setMediaPath(const QString& path)
{
    m_mediaPath = path;
    SEkAVFileInfo info;
    // If the probe fails, the media type and picture stay as they were; the path is stored in
    // either case.
    if (clipProbeFile(path, &info)) {
        m_mediaType = info.mediaType;
        if (m_mediaType == EkAVFileTypeImage)
            m_image = mediaPictureCover(path, QSize(60, 50));
    }
    updateWidth();
}

void CKSClipWidget::setTimes(int64_t in, int64_t out, int64_t duration)
{
    inPoint = in;
    outPoint = out;
    // The trims are reset to the whole source here, so a trimmed clip has to get its trims after
    // this call. setInOut leaves them alone.
    trimIn = 0;
    trimOut = duration;
    sourceDuration = duration;
    updateWidth();
}

void CKSClipWidget::setInOut(int64_t in, int64_t out)
{
    inPoint = in;
    outPoint = out;
    updateWidth();
}

void CKSClipWidget::setTrackWidget(CKSTrackWidget* row)
{
    m_row = row;
}

CKSTrackWidget* CKSClipWidget::trackWidget() const
{
    return m_row;
}

void CKSClipWidget::setPlaceable(bool placeable)
{
    m_placeable = placeable;
    update();
}

void CKSClipWidget::setSelected(bool selected)
{
    m_selected = selected;
    if (selected) {
        // Selection is exclusive across all rows: selecting one widget clears the others and
        // repaints just those that were selected. Deselecting affects only this widget.
        for (CKSClipWidget* other : qAsConst(s_registry)) {
            if (other != this && other->m_selected) {
                other->m_selected = false;
                other->update();
            }
        }
    }
    update();
}

void CKSClipWidget::clearAllSelection()
{
    for (CKSClipWidget* widget : qAsConst(s_registry)) {
        widget->m_selected = false;
        widget->update();
    }
}

void CKSClipWidget::setPixelsPerMsec(double value)
{
    s_pixelsPerMsec = value;
    // Widths are derived from the scale, so each live widget has to be measured again; positions
    // are not updated here.
    for (CKSClipWidget* widget : qAsConst(s_registry))
        widget->updateWidth();
}

void CKSClipWidget::setTickSpacingPx(int value)
{
    s_tickSpacingPx = value;
}

void CKSClipWidget::setTickFrames(int value)
{
    s_tickFrames = value;
}

void CKSClipWidget::setScrollOffset(int value)
{
    s_scrollOffset = value;
    for (CKSClipWidget* widget : qAsConst(s_registry))
        widget->updateWidth();
}

int64_t CKSClipWidget::positionX(int64_t msec)
{
    // With ticks 60 pixels apart and 30 frames per tick, a tick lasts 1000 ms and the scale is
    // 0.06 pixels per millisecond. A time of 2000 ms scrolled by 50 pixels gives 120 - 50 = 70,
    // and timeToX answers 200 for it.
    const double pixelsPerFrameMsec = double(s_tickSpacingPx) / (s_tickFrames * kClipFrameMsec);
    return int64_t(std::round(pixelsPerFrameMsec * double(msec) - s_scrollOffset));
}

int CKSClipWidget::timeToX(int64_t msec)
{
    return int(positionX(msec) + 130);
}

void CKSClipWidget::updatePosition()
{
    const int x = int(positionX(inPoint)) + 130;
    // An item starting more than one screen width to the left is held at that limit and marked as
    // clipped. On a 1920 pixel screen an x of -3000 becomes -1920, while -1500 is used as it is.
    m_clippedLeft = x < -s_desktopWidth;
    move(std::max(x, -s_desktopWidth), y());
}

CKSClip* CKSClipWidget::getModelClip() const
{
    if (!m_row || !m_row->track())
        return nullptr;
    // Widget and clip are matched by index alone, so the row's widgets have to be in the same
    // order as the track's clips. After a change of the clip list the answer is right only once
    // the row has been brought up to date.
    return m_row->track()->getClipByIndex(unsigned(getIndexInTrack()));
}

float CKSClipWidget::getModelSpeed() const
{
    const CKSClip* clip = getModelClip();
    return clip ? clip->getSpeed() : 1.0f;
}

int CKSClipWidget::getVideoTrackIndex(CKSTimeline* timeline) const
{
    if (!timeline || !m_row)
        return 0;
    for (int i = 0; i < timeline->videoTrackCount(); ++i) {
        // Tracks are compared by pointer. The result 0 stands for the first track as well as for a
        // row that shows none of the video tracks.
        if (timeline->getVideoTrackByIndex(unsigned(i)) == m_row->track())
            return i;
    }
    return 0;
}

void CKSClipWidget::refreshVolume()
{
    if (const CKSClip* clip = getModelClip())
        m_volumeLevel = clip->getVolume() * 0.5f;
}

void CKSClipWidget::refreshTrack()
{
    if (m_row)
        m_row->rebuildClipWidgets();
}

bool CKSClipWidget::isImage()
{
    if (m_mediaPath.isEmpty())
        return false;
    SEkAVFileInfo info;
    // The file is probed only while the type is still unknown, which -1 marks; a successful probe
    // is remembered, and a failed one is tried again on the next call.
    if (m_mediaType == -1 && clipProbeFile(m_mediaPath, &info))
        m_mediaType = info.mediaType;
    return m_mediaType == EkAVFileTypeImage;
}

bool CKSClipWidget::hasAudioStream()
{
    if (m_mediaPath.isEmpty())
        return false;
    SEkAVFileInfo info;
    // Probes on every call, because the stream count is not stored. A file with sound but of
    // another type than video answers false.
    if (!clipProbeFile(m_mediaPath, &info))
        return false;
    m_mediaType = info.mediaType;
    return info.mediaType == EkAVFileTypeVideo && info.audioStreamCount > 0;
}

bool CKSClipWidget::isFxItem() const
{
    return m_kind == EffectKind && m_subtype >= EffectSubtypeFx && m_subtype <= AdjustSubtype;
}

void CKSClipWidget::changeEvent(QEvent* event)
{
    // When the widget gets another parent, its row is told to let go of its current clip widget
    // before the base class handles the event.
    if (event->type() == QEvent::ParentChange && m_row)
        m_row->detachCurrentClipWidget();
    QWidget::changeEvent(event);
}

void CKSClipWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect body(kHandleWidth, 0, width() - 2 * kHandleWidth, height());
    if (m_moving) {
        // A dragged item shows a plain grey body where it can be dropped and nothing at all where
        // it cannot.
        if (!m_placeable)
            return;
        painter.setBrush(QColor(80, 80, 80, 255));
        painter.drawRoundedRect(body, 5, 5);
        return;
    }
    // This colour remains for kinds that none of the branches below handles.
    QColor colour(1, 74, 81, 255);
    if (m_kind == VideoKind || m_kind == AudioKind) {
        colour = QColor(10, 34, 61, 255);
    }
    else if (m_kind == TransitionKind) {
        colour = QColor(0, 0, 0, 100);
    }
    else if (m_kind == EffectKind) {
        switch (m_subtype) {
        case StickerSubtype:
            colour = QColor("#E67392");
            break;
        case EffectSubtypeFx:
            colour = QColor("#72C646");
            break;
        case FilterSubtype:
            colour = QColor("#E2585D");
            break;
        case AdjustSubtype:
            colour = QColor("#46B2C6");
            break;
        default:
            colour = QColor("#E8A019");
            break;
        }
    }
    painter.setBrush(colour);
    // The selected look returns early: it alone shows the two handles, and its body has square
    // corners and a blue outline instead of rounded ones without a pen.
    if (m_selected) {
        painter.setPen(QPen(QColor(20, 141, 254, 255), 4));
        painter.drawPixmap(QRect(0, 0, kHandleWidth, height()), m_leftHandle);
        painter.drawPixmap(QRect(width() - kHandleWidth, 0, kHandleWidth, height()), m_rightHandle);
        painter.drawRect(body);
        return;
    }
    painter.setPen(Qt::NoPen);
    const qreal radius = m_kind == TransitionKind ? 2 : 5;
    painter.drawRoundedRect(body, radius, radius);
}

bool CKSClipWidget::onMainRow() const
{
    return m_row && m_row->isMainTrack;
}

void CKSClipWidget::recordUndoStep(const char* name) const
{
    // The name is read as Latin-1, so step names have to stay within that character set.
    CKSEngineManager::getInstance()->saveCurrentOperator(QString::fromLatin1(name));
}

#include "moc_KSClipWidget.cpp"
