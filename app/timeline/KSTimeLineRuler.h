#pragma once

#include <QFrame>
#include <QString>

#include <cstdint>
#include <vector>

// One mark of the ruler: x in ruler coordinates; major marks carry a label.
struct SKSRulerTick {
    int x = 0;
    QString label = QStringLiteral("00:00");
    bool major = false;
};

// The 20-pixel time strip above the track list. It keeps no time of its own:
// the panel pushes the scale, the scroll offset and the x of time zero into it,
// and a left press or drag asks the panel to move the needle there.
class CKSTimeLineRuler : public QFrame {
    Q_OBJECT
public:
    explicit CKSTimeLineRuler(QWidget* parent = nullptr);

    void setScale(const int64_t* rulerLength, const double* pixPerMsec, const int* tickFrames,
                  const int* tickSpacingPx);
    void setScrollOffset(const int* scrollValue);
    // No repaint: the panel's next scroll offset repaints.
    void setLeftMargin(int timeZeroX) { m_timeZeroX = timeZeroX; }

    const std::vector<SKSRulerTick>& ticks() const { return m_ticks; }
    int tickFrames() const { return m_tickFrames; }
    int tickSpacingPx() const { return m_tickSpacingPx; }

signals:
    // Global x of the pointer.
    void changeNeedlePos(int pos);
    void needleMoveStop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuildTicks();
    // The label of the major mark i pixels right of time zero; updates the
    // subdivision count for the current interval.
    QString majorLabel(int i, int& subdivisions) const;

    int64_t m_rulerLength = 12600000;
    double m_pixPerMsec = 0;
    int m_tickFrames = 900;
    int m_tickSpacingPx = 100;
    std::vector<SKSRulerTick> m_ticks;
    int m_scrollOffset = 0;
    int m_screenWidth = 1920;
    int m_timeZeroX = 0;
};
