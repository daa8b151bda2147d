#pragma once

#include <QImage>
#include <QLine>
#include <QWidget>

// The playhead: a blue line with a head image over the ruler and the track
// list, dragged with the left button. During a drag it moves in whole frames
// from where the drag began (when a frame is wider than a pixel) and never
// left of time zero; the panel turns its position into a time and seeks.
class CKSTimelineNeedle : public QWidget {
    Q_OBJECT
public:
    explicit CKSTimelineNeedle(QWidget* parent = nullptr);

    void setPanelHeight(int panelHeight);
    void setTickInterval(int frames, int pixels);
    void setTimeZeroX(int x) { m_timeZeroX = x; }
    void setPixPerMsec(double pixPerMsec) { m_pixPerMsec = pixPerMsec; }
    double pixPerMsec() const { return m_pixPerMsec; }
    QLine line() const { return m_line; }

signals:
    // The line's x in the panel: the widget's x plus 5.
    void needlePosChanged(int posx);
    void needleMoveStop();
    void signalNeedleMouseisPressed(bool pressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage m_head;
    int m_headHeight = 12;
    int m_height = 500;
    QLine m_line;
    int m_pressX = 0;
    int m_pressGlobalX = 0;
    int m_tickFrames = 54000;
    int m_tickPixels = 300;
    int m_timeZeroX = 140;
    double m_pixPerMsec = 0;
};

// The orange hover line that shows where the mouse points on the tracks; it
// takes no mouse input.
class CKSTimelinePreviewLine : public QWidget {
    Q_OBJECT
public:
    explicit CKSTimelinePreviewLine(QWidget* parent = nullptr);

    void setPanelHeight(int panelHeight);
    QLine line() const { return m_line; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_height = 500;
    QLine m_line;
};
