/*
 * Draws a transition's icon over the cut between two clip widgets and keeps the links between them
 * in both directions. The setters store the neighbour and write this widget into it, and the
 * destructor takes those back links out. Which icon is shown is not stored: every paint looks the
 * transition up in the track through the clip before the cut.
 */
#include "app/timeline/KSTransitionClipWidget.h"

#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTransition.h"

#include <QPainter>

#include <algorithm>

namespace {

QImage iconImage(const char* path)
{
    // Fits the icon into 20 by 20 without distortion, so a 40 by 20 source becomes 20 by 10. An
    // image that fails to load stays null, which painting checks for.
    return QImage(path).scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CKSTransitionClipWidget::CKSTransitionClipWidget(int kind, QWidget* parent)
    : CKSClipWidget(kind, parent),
      m_enabledIcon(iconImage(":/res/images/timeline/clip_transition.png")),
      m_disabledIcon(iconImage(":/res/images/timeline/clip_transition_disable.png"))
{
}

CKSTransitionClipWidget::~CKSTransitionClipWidget()
{
    // A replaced widget is deleted later, after its successor took the cut:
    // the clips' links are cleared only while they still name this one.
    if (m_clipBefore && m_clipBefore->getPostTransitionWidget() == this)
        m_clipBefore->setPostTransitionWidget(nullptr);
    if (m_clipAfter && m_clipAfter->getPreTransitionWidget() == this)
        m_clipAfter->setPreTransitionWidget(nullptr);
}

void CKSTransitionClipWidget::updateWidth()
{
    // The span is limited while still 64-bit, so a long one cannot overflow the int width. With a
    // desktop 1920 wide, the content stops at 7680.
    const int64_t span = int64_t(double(getOutPoint() - getInPoint()) * pixelsPerMsec());
    m_contentWidth = int(std::min<int64_t>(span, 4 * int64_t(desktopWidth())));
    resizeToBody(m_contentWidth);
}

void CKSTransitionClipWidget::setPreClipWidget(CKSClipWidget* widget)
{
    m_clipBefore = widget;
    if (widget)
        widget->setPostTransitionWidget(this);
}

CKSClipWidget* CKSTransitionClipWidget::getPreClipWidget() const
{
    return m_clipBefore;
}

void CKSTransitionClipWidget::setPostClipWidget(CKSClipWidget* widget)
{
    m_clipAfter = widget;
    if (widget)
        widget->setPreTransitionWidget(this);
}

CKSClipWidget* CKSTransitionClipWidget::getPostClipWidget() const
{
    return m_clipAfter;
}

void CKSTransitionClipWidget::setModelObject(QObject* object)
{
    m_model = object;
}

QObject* CKSTransitionClipWidget::getModelObject() const
{
    return m_model;
}

bool CKSTransitionClipWidget::hasVideoTransition() const
{
    if (!m_clipBefore)
        return false;
    const CKSTrackWidget* row = m_clipBefore->trackWidget();
    CKSTrack* track = row ? row->track() : nullptr;
    if (!track)
        return false;
    // The track keys transitions by the index of the clip before the cut. The cast gives null both
    // for a cut without a transition and for one of another type, such as an audio transition, so
    // both get the disabled icon.
    return dynamic_cast<CKSVideoTransition*>(
               track->getTransitionBySourceClipIndex(m_clipBefore->getIndexInTrack())) != nullptr;
}

QRect CKSTransitionClipWidget::iconRect() const
{
    const QSize size = m_enabledIcon.size();
    // For a 20 by 20 icon and content 100 wide, x is the handle width plus 40 and y is 15. Content
    // of 21 or less adds nothing to the handle width, which selects the centred case below.
    const int x = kHandleWidth + (m_contentWidth - size.width()) / 2;
    const int y = (50 - size.height()) / 2;
    // Too narrow a content: the icon is centred on the whole widget, uncut.
    if (x <= kHandleWidth)
        return QRect(width() / 2 - 10, y, size.width(), size.height());
    return QRect(x, y, size.width(), size.height()) &
           rect().adjusted(kHandleWidth, 0, -kHandleWidth, 0);
}

void CKSTransitionClipWidget::paintEvent(QPaintEvent* event)
{
    CKSClipWidget::paintEvent(event);
    if (!m_clipBefore)
        return;
    const QImage& icon = hasVideoTransition() ? m_enabledIcon : m_disabledIcon;
    if (icon.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(iconRect(), icon);
}

#include "moc_KSTransitionClipWidget.cpp"
