/*
 * Tracks a crop rectangle under the mouse and paints it over a dimmed surround. A press asks
 * hitTest for a zone and sets one of three flags: moving, resizing by the recorded handle, or
 * pressed outside. While the left button stays down, mouse moves run moveStep or resizeStep
 * according to those flags, and the release clears them. Both steps build a new rectangle from
 * m_cropRect and check it against m_videoRect before storing it, so the video area has to be set
 * before a drag can work.
 */
#include "app/panels/crop/KSCropLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Depth of the corner and edge handle zones, inside the rectangle.
constexpr double kCornerZone = 6;
constexpr double kEdgeZone = 5;
// A resize that leaves the rectangle narrower or lower than this is refused.
constexpr double kMinimumSide = 50;
// Size of the painted squares only; hitTest goes by the two zone depths above.
constexpr double kHandleSize = 10;

// Per ratio mode: what the height is divided by to give the width when an
// edge is dragged, and what the width is divided by to give the height when
// any other handle is; 0 for no lock.
struct SKSRatioDivisors {
    double widthFromHeight;
    double heightFromWidth;
};
// Indexed by RatioMode, so the rows must follow the order of that enum. For Ratio16x9 a height of
// 90 gives the width 90 / 0.5625 = 160, and a width of 160 gives the height 160 / 1.777 = 90.
constexpr SKSRatioDivisors kRatioDivisors[] = {
    {0, 0},
    {0.5625, 1.7777777777777777},
    {0.75, 1.3333333333333333},
    {1, 1},
    {1.3333333333333333, 0.75},
    {1.7777777777777777, 0.5625},
};

bool isEdgeHandle(int handle)
{
    // The left and right edges are left out because dragging them changes the width, from which
    // lockRatio then takes the height.
    return handle == CKSCropLabel::HitTop || handle == CKSCropLabel::HitBottom;
}

} // namespace

CKSCropLabel::CKSCropLabel(QWidget* parent) : QLabel(parent)
{
    // Without tracking, Qt sends move events only while a button is down, and the cursor would not
    // change on hovering over a handle.
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
}

void CKSCropLabel::setCropRect(const QRectF& rect)
{
    // The rectangle is stored as given, without being clamped to the video area.
    m_cropRect = rect;
    update();
}

void CKSCropLabel::setRatioMode(int mode)
{
    const QRectF& v = m_videoRect;
    // The height test avoids a division by zero while no video area is set; such an area counts as
    // not landscape.
    const bool landscape = v.height() != 0 && float(v.width() / v.height()) > 1;
    QRectF rect = v;
    m_ratioMode = mode;
    switch (mode) {
    case Ratio16x9:
        rect.setHeight(v.width() / 1.7777777777777777);
        break;
    case Ratio4x3:
        // The side that limits the shape stays whole: a 1600 x 900 video gives 1200 x 900, a 900 x
        // 1600 one gives 900 x 675.
        if (landscape)
            rect.setWidth(v.height() * 1.3333333333333333);
        else
            rect.setHeight(v.width() / 1.3333333333333333);
        break;
    case Ratio1x1:
        if (landscape)
            rect.setWidth(v.height());
        else
            rect.setHeight(v.width());
        break;
    case Ratio3x4:
        rect.setHeight(v.width() / 0.75);
        break;
    case Ratio9x16:
        rect.setWidth(v.height() * 0.5625);
        break;
    // RatioFree and unknown modes go back to the whole video area.
    default:
        break;
    }
    // setWidth and setHeight keep the top-left corner, so the result has to be centred again.
    rect.moveCenter(v.center());
    setCropRect(rect);
}

int CKSCropLabel::hitTest(const QPointF& point)
{
    const double x = int(point.x());
    const double y = int(point.y());
    const double l = m_cropRect.left(), t = m_cropRect.top();
    const double r = m_cropRect.right(), b = m_cropRect.bottom();
    const bool nearLeft = l <= x && x <= l + kCornerZone;
    const bool nearRight = r - kCornerZone <= x && x < r;
    const bool nearTop = t <= y && y <= t + kCornerZone;
    const bool nearBottom = b - kCornerZone <= y && y <= b;
    const bool acrossX = l <= x && x <= r;
    const bool acrossY = t <= y && y <= b;

    int code = HitOutside;
    // Corners go first because their zones overlap those of the edges. With the rectangle's corner
    // at (100, 50), the point (104, 53) is the top-left handle, (110, 53) the top edge and (110,
    // 56) the inside.
    if (nearLeft && nearTop)
        code = HitTopLeft;
    else if (nearRight && nearTop)
        code = HitTopRight;
    else if (nearLeft && nearBottom)
        code = HitBottomLeft;
    else if (nearRight && nearBottom)
        code = HitBottomRight;
    else if (r - kEdgeZone <= x && x <= r && acrossY)
        code = HitRight;
    else if (t <= y && y <= t + kEdgeZone && acrossX)
        code = HitTop;
    else if (b - kEdgeZone <= y && y <= b && acrossX)
        code = HitBottom;
    else if (l <= x && x <= l + kEdgeZone && acrossY)
        code = HitLeft;
    else
        return m_cropRect.contains(point) ? HitInside : HitOutside;

    // Indexed by HitCode from HitTop to HitBottomRight. HitInside and HitOutside have no entry and
    // have returned by now, which leaves their cursor to the caller.
    static const Qt::CursorShape cursors[] = {
        Qt::SizeVerCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
    };
    setCursor(cursors[code]);
    return code;
}

void CKSCropLabel::moveStep(const QPointF& point)
{
    // A skipped point does not change m_lastPosition, so the next accepted step is still measured
    // from the last one that counted.
    if (!m_cropRect.contains(point))
        return;
    setCursor(Qt::ClosedHandCursor);
    const QSizeF size = m_cropRect.size();
    QRectF n(m_cropRect.left() + int(point.x() - m_lastPosition.x()),
             m_cropRect.top() + int(point.y() - m_lastPosition.y()), size.width(), size.height());
    // One edge at a time with the opposite one held; the size comes back at
    // the end, so a rectangle that fits is simply clamped.
    const QRectF& v = m_videoRect;
    if (n.left() <= v.left())
        n.setLeft(v.left());
    if (n.right() >= v.right())
        n.setLeft(v.right() - n.width());
    if (n.top() <= v.top())
        n.setTop(v.top());
    if (n.bottom() >= v.bottom())
        n.setTop(v.bottom() - n.height());
    // Setting one edge has changed the size. In a video area from 0 to 400, a rectangle 100 wide
    // moved to -20 becomes 0 to 80 and gets its 100 back here; one moved to 320 gets left 300, and
    // so ends at 400.
    n.setSize(size);
    m_lastPosition = point;
    m_cropRect = n;
}

void CKSCropLabel::lockRatio(QRectF& rect) const
{
    // Keeps the index inside the table, and keeps the free mode's zero divisors out of the
    // divisions below.
    if (m_ratioMode <= RatioFree || m_ratioMode > Ratio9x16)
        return;
    const SKSRatioDivisors& divisors = kRatioDivisors[m_ratioMode];
    if (isEdgeHandle(m_activeHandle))
        rect.setWidth(rect.height() / divisors.widthFromHeight);
    else
        rect.setHeight(rect.width() / divisors.heightFromWidth);
}

void CKSCropLabel::resizeStep(const QPointF& point)
{
    // Works on a copy, so a refused step leaves the current rectangle as it was.
    QRectF rect = m_cropRect;
    switch (m_activeHandle) {
    case HitTop:
        rect.setTop(point.y());
        break;
    case HitBottom:
        rect.setBottom(point.y());
        break;
    case HitLeft:
        rect.setLeft(point.x());
        break;
    case HitRight:
        rect.setRight(point.x());
        break;
    case HitTopLeft:
        rect.setTopLeft(point);
        break;
    case HitBottomLeft:
        rect.setBottomLeft(point);
        break;
    case HitTopRight:
        rect.setTopRight(point);
        break;
    case HitBottomRight:
        rect.setBottomRight(point);
        break;
    default:
        return;
    }
    // A handle dragged past the opposite side makes the width or height negative, which this test
    // refuses as well.
    if (rect.width() < kMinimumSide || rect.height() < kMinimumSide)
        return;
    lockRatio(rect);
    m_lastPosition = point;
    const QRectF& v = m_videoRect;
    // A step that leaves the video area is dropped whole, not clamped, since clamping one side
    // would break the locked ratio.
    if (rect.left() >= v.left() && rect.right() <= v.right() && rect.top() >= v.top() &&
        rect.bottom() <= v.bottom())
        m_cropRect = rect;
}

std::array<QRectF, 4> CKSCropLabel::surroundRects() const
{
    const QRectF& c = m_cropRect;
    const double w = width(), h = height();
    // The left and right strips take the full height and the other two only the span between them.
    // No strips overlap, so the translucent dimming is not painted twice anywhere.
    return {QRectF(QPointF(0, 0), QPointF(c.left(), h)),
            QRectF(QPointF(c.right(), 0), QPointF(w, h)),
            QRectF(QPointF(c.left(), 0), QPointF(c.right(), c.top())),
            QRectF(QPointF(c.left(), c.bottom()), QPointF(c.right(), h))};
}

void CKSCropLabel::mousePressEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF p = event->pos();
    const int code = hitTest(p);
    if (code == HitInside) {
        setCursor(Qt::ClosedHandCursor);
        m_lastPosition = p;
        m_moving = true;
    }
    else if (code == HitOutside) {
        setCursor(Qt::ArrowCursor);
        // Keeps a drag that began outside from moving or resizing anything, even when it crosses
        // the rectangle.
        m_pressedOutside = true;
    }
    else {
        m_lastPosition = p;
        m_resizing = true;
        m_activeHandle = code;
    }
}

void CKSCropLabel::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->pos();
    if (event->buttons() & Qt::LeftButton) {
        // No new hit test during a drag: the handle chosen at the press stays active wherever the
        // pointer goes.
        if (!m_pressedOutside) {
            if (m_moving)
                moveStep(p);
            if (m_resizing)
                resizeStep(p);
        }
        update();
        return;
    }
    // Over a handle hitTest has already set the cursor, so only the two other zones are dealt with
    // here.
    const int code = hitTest(p);
    if (code == HitOutside)
        setCursor(Qt::ArrowCursor);
    else if (code == HitInside)
        setCursor(Qt::OpenHandCursor);
}

void CKSCropLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Has to come before the flags are cleared, because the cursor depends on m_moving.
    if (m_cropRect.contains(event->pos()))
        setCursor(m_moving ? Qt::OpenHandCursor : Qt::ArrowCursor);
    m_pressedOutside = false;
    m_moving = false;
    m_resizing = false;
}

void CKSCropLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 1), 0));
    painter.setBrush(QColor(0, 0, 0, 100));
    for (const QRectF& rect : surroundRects())
        painter.drawRect(rect);

    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_cropRect);
    // A rectangle that is still empty gets no handles, which would otherwise pile up at one point.
    if (m_cropRect.width() != 0 && m_cropRect.height() != 0)
        paintHandles(painter);
}

void CKSCropLabel::paintHandles(QPainter& painter) const
{
    const QRectF& c = m_cropRect;
    const double l = c.left(), t = c.top(), r = c.right(), b = c.bottom();
    const double w = c.width(), h = c.height();
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    // Both x values are the middle of the rectangle, so this is the vertical centre line; the next
    // call draws the horizontal one.
    painter.drawLine(QPoint(int(l + w / 2), int(t + 1)), QPoint(int(r - w / 2), int(b)));
    painter.drawLine(QPoint(int(l + 1), int(t + h / 2)), QPoint(int(r), int(b - h / 2)));

    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    const QPointF centres[] = {c.topLeft(),          c.topRight(),         c.bottomLeft(),
                               c.bottomRight(),      {l + w / 2, t},       {l + w / 2, b},
                               {l, t + h / 2},       {r, t + h / 2}};
    for (const QPointF& centre : centres) {
        QRectF handle(0, 0, kHandleSize, kHandleSize);
        handle.moveCenter(centre);
        painter.drawRect(handle);
    }
}
