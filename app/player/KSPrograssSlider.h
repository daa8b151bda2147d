#pragma once

#include <QSlider>

#include <cstdint>

// The click-to-seek time slider: positions are the caller's times divided by
// `step` (1000 turns microseconds into millisecond positions). A press on the
// groove jumps there; the chosen time is reported only when the user moves
// the handle or lets go, never while the engine moves the value.
class CKSPrograssSlider : public QSlider {
    Q_OBJECT
public:
    explicit CKSPrograssSlider(QWidget* parent = nullptr);

    void setStep(int step);
    int getStep() const { return step; }
    void setPrograssRange(int64_t min, int64_t max);
    void setPrograssValue(int64_t value);

signals:
    // The user chose this time (slider value x step).
    void sliderValueChanged(int64_t value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setValueFromX(int x);
    int64_t chosenTime() const { return int64_t(value()) * step; }

    int step = 1;
    bool draggingHandle = false;
};
