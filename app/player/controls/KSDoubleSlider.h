#pragma once

#include "app/player/controls/KSSliderPair.h"

class CKSDoubleSpinBox;
class CKSSlider;
class QLinearGradient;

// A slider beside a real number field, kept in step (a slider unit is a
// thousandth of the field's unit). Reports every value and, once per finished
// gesture that changed it, the final value.
class CKSDoubleSlider : public CKSSliderPair {
    Q_OBJECT
public:
    explicit CKSDoubleSlider(QWidget* parent = nullptr);

    void setRange(double min, double max);
    void setValue(double value);
    double value() const;
    void setSuffix(const QString& suffix);
    void setGradient(const QLinearGradient& gradient);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void valueChanged(double val);
    void sliderMouseRelease();
    void sliderMouseReleaseValueChange(double val);

public slots:
    void onSpinBoxValueChanged(double value);
    void onSliderValueChanged(int value);
    void onSpinBoxEndTracking();

private:
    // The field's step, and the slider's in its thousandths.
    void setStep(double step);
    // Emits the gesture-end signals when the value changed since the last ones.
    void reportFinishedGesture();

    CKSSlider* slider = nullptr;
    CKSDoubleSpinBox* spinBox = nullptr;
    bool changed = false;
};
