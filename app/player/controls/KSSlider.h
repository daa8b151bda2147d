#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QSlider>

// A horizontal slider painted by the application: a thin groove, the part
// between zero and the value filled, an optional gradient groove, optional
// tick marks with snapping to the page step, and a jump to the clicked spot.
class CKSSlider : public QSlider {
    Q_OBJECT
public:
    explicit CKSSlider(QWidget* parent = nullptr, bool snap = false);

    void setSnapToPageStep(bool snap);
    void setGradient(const QLinearGradient& gradient);

    // The value a click at `position` (pixels along the slider's axis) gives
    // on a slider `length` pixels long: exact for every 32-bit range.
    static int valueAtPosition(int minimum, int maximum, int position, int length);

public slots:
    void onValueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool snapToPageStep = false;
    QColor grooveColor{"#56565A"};
    QColor fillColor{"#EDEDED"};
    bool useGradient = false;
    QLinearGradient gradient;
};
