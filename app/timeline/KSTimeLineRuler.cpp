/*
 * Turns a scroll offset and an interval, given both in frames and in pixels, into a list of marks
 * and paints them. A new scale or offset rebuilds the list at once and requests a repaint, so
 * painting only draws what the last rebuild left. The mouse handlers leave the marks alone and
 * report through signals. Labels count 30 frames to a second.
 */
#include "app/timeline/KSTimeLineRuler.h"

#include "app/player/export/KSExportDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// Left of time zero at scroll 0 lies the rows' header column.
constexpr int kRulerHeaderWidth = 140;

} // namespace

CKSTimeLineRuler::CKSTimeLineRuler(QWidget* parent) : QFrame(parent)
{
    // The virtual geometry spans the whole desktop, so the marks can fill a window stretched over
    // several monitors.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_screenWidth = screen->virtualGeometry().width();
}

void CKSTimeLineRuler::setScale(const int64_t* rulerLength, const double* pixPerMsec,
                                const int* tickFrames, const int* tickSpacingPx)
{
    // All four pointers must be valid during the call; only the values are kept.
    m_rulerLength = *rulerLength;
    m_pixPerMsec = *pixPerMsec;
    m_tickFrames = *tickFrames;
    m_tickSpacingPx = *tickSpacingPx;
    rebuildTicks();
    update();
}

void CKSTimeLineRuler::setScrollOffset(const int* scrollValue)
{
    m_scrollOffset = *scrollValue;
    rebuildTicks();
    update();
}

QString CKSTimeLineRuler::majorLabel(int i, int& subdivisions) const
{
    // rebuildTicks passes multiples of the spacing, so k is the whole number of intervals from
    // time zero, negative to the left of it.
    const int k = int(std::lround(double(i) / m_tickSpacingPx));
    const double ticks = double(i) / m_tickSpacingPx;
    switch (m_tickFrames) {
    case 2:
    case 5:
    case 10:
    case 15: {
        // Intervals shorter than a second count frames between whole seconds.
        subdivisions = m_tickFrames == 2 ? 2 : m_tickFrames == 5 ? 5 : 10;
        // With 10-frame intervals, mark 7 is frame 70 and reads "10f", while mark 6 is frame 60
        // and shows 2 seconds as a time.
        const int frames = k * m_tickFrames;
        if (frames % 30 == 0)
            return secondsToTimeText(frames / 30);
        return QString("%1f").arg(frames % 30);
    }
    case 30:
    case 60:
    case 150:
    case 300:
    case 600:
    case 900:
        subdivisions = 10;
        // The integer division is exact for each case above: 150 frames are 5 seconds, so mark 3
        // stands at 15 seconds.
        return secondsToTimeText(int(ticks * (m_tickFrames / 30)));
    case 1800:
    case 3600:
    case 9000:
    case 18000:
    case 36000:
    case 54000:
        subdivisions = 10;
        return secondsToTimeText(int(ticks * (m_tickFrames / 1800)) * 60);
    case 108000:
        subdivisions = 10;
        return secondsToTimeText(int(ticks) * 3600);
    case 216000:
        subdivisions = 10;
        return secondsToTimeText(int(ticks * 2) * 3600);
    default:
        return QStringLiteral("00:00");
    }
}

void CKSTimeLineRuler::rebuildTicks()
{
    m_ticks.clear();
    if (m_tickSpacingPx <= 0)
        return;
    const int rulerWidth = width();
    auto inRange = [rulerWidth](int x) { return x >= 0 && x <= rulerWidth; };
    int subdivisions = 10;
    // i counts pixels from time zero and starts at the one shown at x = 0. With a scroll of 250
    // and a spacing of 100 it starts at 110, and the first major mark, i = 200, lands at x = 90.
    for (int i = m_scrollOffset - kRulerHeaderWidth; i <= m_scrollOffset + m_screenWidth; ++i) {
        if (i % m_tickSpacingPx != 0)
            continue;
        const int x = i - m_scrollOffset + kRulerHeaderWidth;
        SKSRulerTick major;
        major.x = x;
        major.major = true;
        major.label = majorLabel(i, subdivisions);
        if (inRange(x))
            m_ticks.push_back(major);
        for (int j = 1; j < subdivisions; ++j) {
            const int minorX = int(double(j) * m_tickSpacingPx / subdivisions + x);
            if (inRange(minorX))
                m_ticks.push_back({minorX, QStringLiteral("00:00"), false});
        }
    }
    if (m_ticks.empty())
        return;
    // The partial interval left of the first major mark.
    const int firstX = m_ticks.front().x;
    // The first major mark lies less than one interval from the left edge, so this entry has a
    // negative x; in the example above it is -10, and the minor marks after it fill 0 to 80.
    std::vector<SKSRulerTick> lead{{firstX - m_tickSpacingPx, QStringLiteral("00:00"), false}};
    for (int j = 1; j < subdivisions; ++j) {
        const int minorX = int(double(j) * m_tickSpacingPx / subdivisions + firstX - m_tickSpacingPx);
        if (inRange(minorX))
            lead.push_back({minorX, QStringLiteral("00:00"), false});
    }
    m_ticks.insert(m_ticks.begin(), lead.begin(), lead.end());
}

void CKSTimeLineRuler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QFont font = QApplication::font();
    font.setPointSize(9);
    font.setWeight(50);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    painter.fillRect(rect(), QColor(0, 0, 0, 255));
    painter.setPen(QPen(QColor(255, 255, 255, 102), 0.5));
    const double h = height();
    for (const SKSRulerTick& tick : m_ticks) {
        // The rebuild also makes marks for the stretch before time zero; they are dropped here.
        if (tick.x < m_timeZeroX)
            continue;
        if (tick.major) {
            painter.drawLine(QPointF(tick.x, 0), QPointF(tick.x, h * 0.5));
            const int labelWidth = metrics.horizontalAdvance(tick.label);
            painter.drawText(QPointF(std::ceil(tick.x - labelWidth * 0.5 + 0.5), h * 0.5 + 8),
                             tick.label);
        }
        else {
            painter.drawLine(QPointF(tick.x, 0), QPointF(tick.x, h / 3.0));
        }
    }
    painter.end();
    QFrame::paintEvent(event);
}

void CKSTimeLineRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit changeNeedlePos(event->globalPos().x());
}

void CKSTimeLineRuler::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports no single button, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        emit changeNeedlePos(event->globalPos().x());
}

void CKSTimeLineRuler::mouseReleaseEvent(QMouseEvent* event)
{
    // Sent for any released button, not just the left one.
    emit needleMoveStop();
    QFrame::mouseReleaseEvent(event);
}

#include "moc_KSTimeLineRuler.cpp"
