// The panel's time scale: the first layout, the ruler length, zooming and
// horizontal scrolling.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineRuler.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "app/timeline/KSTrackWidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One timeline frame, in milliseconds.
constexpr double kScaleFrameMsec = 1000.0 / 30;
// The ruler always covers this many times the content.
constexpr double kRulerFactor = 3.5;
// The 140 pixels left of time zero are the rows' header column.
constexpr int kScaleHeaderWidth = 140;
// The zoom slider's value is the scale in millionths of a pixel per millisecond.
constexpr int kZoomMaximum = 1799999;
constexpr double kZoomUnit = 1000000.0;

// The scroll range over the ruler, held to what a scroll bar takes: a ruler
// of some hundred hours at the finest zoom passes two billion pixels.
int scrollMaximum(int64_t rulerLength, double pixPerMsec, int visibleWidth)
{
    const double pixels = double(rulerLength) * pixPerMsec - visibleWidth;
    return int(std::clamp(pixels, 0.0, double(std::numeric_limits<int>::max())));
}

} // namespace

int64_t CKSTimeLineWidget::getRulerDuration() const
{
    return int64_t(m_rulerLength * 1000 / kRulerFactor);
}

void CKSTimeLineWidget::setRulerDuration(int64_t duration)
{
    // A project without a usable length keeps the ruler it has.
    if (duration <= 0) {
        qDebug() << "setRulerDuration: ignoring ruler duration" << duration;
        return;
    }
    // Rounded, not truncated: the saved duration is itself truncated from the
    // length, and a truncation back would shorten the ruler at every reopen.
    m_rulerLength = std::llround(duration * kRulerFactor / 1000);
    if (m_rulerLength <= 0)
        m_rulerLength = 1;
}

void CKSTimeLineWidget::setTrackDuration(const int64_t* duration)
{
    if (duration && *duration > 0)
        m_rulerLength = int64_t(*duration * kRulerFactor);
}

void CKSTimeLineWidget::pushScaleToRuler()
{
    m_ruler->setScale(&m_rulerLength, &m_pixPerMsec, &m_tickFrames, &m_tickSpacingPx);
}

void CKSTimeLineWidget::initParams()
{
    m_visibleWidth = m_trackList->width() - kScaleHeaderWidth;
    m_pixPerMsec = double(m_visibleWidth) / m_rulerLength;
    m_tickSpacingPx = int(m_visibleWidth / kRulerFactor * 0.5);
    updateZoomRange();
    m_ruler->setLeftMargin(kScaleHeaderWidth);
    pushScaleToRuler();
    m_needle->setPixPerMsec(m_pixPerMsec);
    m_trackList->applyPixPerMsec(m_pixPerMsec);
    m_trackList->updateNullRowHeights();
    m_scrollBar->setRange(0, 0);
    m_scrollBar->setPageStep(std::max(m_visibleWidth, 0));
    emit pixPerMsecChanged(m_pixPerMsec);
}

void CKSTimeLineWidget::updateZoomRange()
{
    int minimum = int(double(m_visibleWidth) / m_rulerLength * kZoomUnit);
    // A ruler so long (or a view so narrow) that the whole of it is finer than
    // the finest zoom leaves nothing to zoom: the scale stays at the minimum.
    minimum = std::clamp(minimum, 0, kZoomMaximum);
    m_rulerSlider->setRange(minimum, kZoomMaximum);
    m_rulerSlider->setValue(minimum);
}

void CKSTimeLineWidget::chooseRulerTickInterval(double candidate)
{
    for (std::size_t i = 1; i < m_tickTable.size(); ++i) {
        const int frames = m_tickTable[i];
        const int pixels = int(std::lround(frames * kScaleFrameMsec * candidate));
        if (pixels < 80 || pixels >= 240)
            continue;
        m_tickSpacingPx = pixels;
        m_tickFrames = frames;
        m_pixPerMsec = double(pixels) / frames / kScaleFrameMsec;
        m_needle->setTickInterval(frames, pixels);
        const int step = std::max(2, 300000 / frames);
        m_rulerSlider->setSingleStep(step);
        m_rulerSlider->setPageStep(step);
        m_trackList->applyTickSpacingPx(pixels);
        m_trackList->applyTickFrames(frames);
        return;
    }
}

void CKSTimeLineWidget::onChangeTotalDuration(int64_t duration)
{
    if (duration <= 0)
        return;
    m_rulerLength = std::max<int64_t>(int64_t(duration * kRulerFactor / 1000), 1);
    chooseRulerTickInterval(double(m_visibleWidth) / m_rulerLength);
    m_needle->setPixPerMsec(m_pixPerMsec);
    m_scrollBar->setRange(0, 0);
    updateZoomRange();
    pushScaleToRuler();
    emit pixPerMsecChanged(m_pixPerMsec);
    m_trackList->applyPixPerMsec(m_pixPerMsec);
}

void CKSTimeLineWidget::onUpdateTotalDuration()
{
    const CKSTimeline* timeline = currentTimeline();
    if (!timeline)
        return;
    const int64_t duration = timeline->getDuration();
    if (duration / 1000 <= m_rulerLength)
        return;
    m_rulerLength = int64_t(duration * kRulerFactor / 1000);
    updateZoomRange();
    m_scrollBar->setMaximum(scrollMaximum(m_rulerLength, m_pixPerMsec, m_visibleWidth));
}

void CKSTimeLineWidget::onRulerSliderValueChanged(int value)
{
    const int minimum = m_rulerSlider->minimum();
    const int maximum = m_rulerSlider->maximum();
    qDebug().noquote() << QString("rulerSlider:[%1,%2]").arg(minimum).arg(maximum);
    if (maximum <= minimum || maximum <= 0)
        return;
    // Grows slowly near the minimum and reaches the maximum at its end.
    const double f = (0.99 / (maximum - minimum) * value + 1.0 -
                      maximum * 0.99 / (maximum - minimum)) *
                     value / maximum;
    const double candidate = int(minimum + (value - minimum) * f) / kZoomUnit;

    const int oldNeedleX = m_needle->x();
    const bool anchored = m_zoomAtAnchor && m_pixPerMsec > 0;
    const int64_t anchorTime =
        anchored ? int64_t(std::llround((m_zoomAnchorX - m_timeZeroX) / m_pixPerMsec)) : 0;

    chooseRulerTickInterval(candidate);
    m_scrollBar->setMaximum(scrollMaximum(m_rulerLength, m_pixPerMsec, m_visibleWidth));
    pushScaleToRuler();
    m_needle->setPixPerMsec(m_pixPerMsec);

    if (anchored) {
        m_zoomAtAnchor = false;
        const int anchorX = int(std::lround(anchorTime * m_pixPerMsec + m_timeZeroX));
        m_scrollBar->setValue(anchorX + m_scrollValue - m_zoomAnchorX);
    }
    else {
        m_zoomAtAnchor = false;
        m_scrollBar->setValue(m_scrollValue + (m_needle->x() - oldNeedleX));
    }
    if (m_pixPerMsec > 0 && m_rulerLength > 0)
        m_scrollBar->setPageStep(
            int(m_visibleWidth / m_pixPerMsec / m_rulerLength * m_visibleWidth + 1.0));
    m_trackList->applyPixPerMsec(m_pixPerMsec);
    m_trackList->repositionAllClipWidgets();
    // The needle stays on its time at the new scale, as the clips do; left at
    // its old pixel it would mark another time than the preview shows.
    setNeedleTime(m_needleTime);
    emit pixPerMsecChanged(m_pixPerMsec);
}

void CKSTimeLineWidget::zoomBy(bool in)
{
    const int minimum = m_rulerSlider->minimum();
    const int maximum = m_rulerSlider->maximum();
    const int step = (maximum - minimum) / 100;
    const int value = m_rulerSlider->value();
    m_rulerSlider->setValue(in ? std::min(value + step, maximum) : std::max(value - step, 0));
}

void CKSTimeLineWidget::on_smallSlider_clicked()
{
    zoomBy(true);
}

void CKSTimeLineWidget::on_bigSlider_clicked()
{
    zoomBy(false);
}

void CKSTimeLineWidget::setScrollValue(int value)
{
    m_scrollBar->setValue(value);
}

void CKSTimeLineWidget::on_scrollBar_valueChanged(int value)
{
    m_scrollValue = std::max(value, 0);
    m_timeZeroX = kScaleHeaderWidth - m_scrollValue;
    if (m_autoScrollStep != 0 && m_pixPerMsec > 0) {
        // The needle rides the edge the view scrolls towards.
        if (m_autoScrollStep < 0)
            m_needleTime = std::max<int64_t>(0, std::llround(-m_timeZeroX / m_pixPerMsec));
        else
            m_needleTime = std::llround(
                (m_trackList->x() + m_trackList->width() - m_timeZeroX) / m_pixPerMsec);
        seekToTime(m_needleTime * 1000);
    }
    setNeedleTime(m_needleTime);
    m_trackList->applyScrollValue(m_scrollValue);
    m_trackList->updateAllClipVisibility();
    m_needle->setTimeZeroX(m_timeZeroX);
    CKSTrackWidget::setTimeZeroX(m_timeZeroX);
    m_ruler->setLeftMargin(m_timeZeroX);
    m_ruler->setScrollOffset(&m_scrollValue);
    if (CKSTrackWidget* selected = m_trackList->selectedRow())
        selected->update();
}

void CKSTimeLineWidget::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().x() != 0 && event->angleDelta().y() == 0)
        setScrollValue(m_scrollBar->value() - event->angleDelta().x());
    if (!m_rulerSlider->isEnabled())
        return;
    const int delta = event->angleDelta().y();
    if (event->modifiers() == Qt::ControlModifier) {
        m_zoomAtAnchor = true;
        m_zoomAnchorX = int(event->position().x());
        zoomBy(delta > 0);
    }
    else if (event->modifiers() == Qt::ShiftModifier) {
        setScrollValue(m_scrollBar->value() + delta);
    }
}

bool CKSTimeLineWidget::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_zoomAtAnchor = true;
            m_zoomAnchorX = mapFromGlobal(gesture->globalPos()).x();
            zoomBy(gesture->value() > 0);
            return true;
        }
    }
    return QFrame::event(event);
}

bool CKSTimeLineWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_rulerSlider && type == QEvent::MouseButtonPress && m_rulerSlider->isEnabled()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && m_rulerSlider->width() > 0) {
            const int minimum = m_rulerSlider->minimum();
            const int maximum = m_rulerSlider->maximum();
            const int target =
                int(minimum + double(press->pos().x()) / m_rulerSlider->width() * (maximum - minimum));
            // A click far from the handle jumps there; a near one pages.
            if (std::abs(target - m_rulerSlider->sliderPosition()) > (maximum - minimum) / 10)
                m_rulerSlider->setValue(target);
        }
    }
    const bool touch = type == QEvent::TouchBegin || type == QEvent::TouchUpdate ||
                       type == QEvent::TouchEnd;
    if (touch && (watched == m_scrollBar || (watched == m_rulerSlider && !m_rulerSlider->isEnabled())))
        qDebug() << "touch event..";
    return QFrame::eventFilter(watched, event);
}

void CKSTimeLineWidget::resizeEvent(QResizeEvent*)
{
    m_needle->setPanelHeight(height());
    m_previewLine->setPanelHeight(height());
}
