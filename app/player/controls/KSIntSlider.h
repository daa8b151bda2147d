#pragma once

#include "app/player/controls/KSSliderPair.h"

class CKSSlider;
class CKSSpinBox;

// A slider beside an integer number field, kept in step (a slider unit is a
// hundredth of the field's unit).
class CKSIntSlider : public CKSSliderPair {
    Q_OBJECT
public:
    explicit CKSIntSlider(QWidget* parent = nullptr);

    void setRange(int min, int max);
    void setValue(double value);
    void setSuffix(const QString& suffix);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The slider's value: 100 per unit of the field.
    void valueChanged(int value);
    void sliderMouseRelease();

public slots:
    void onSpinBoxValueChanged(int value);
    void onSliderValueChanged(int value);

private:
    CKSSlider* slider = nullptr;
    CKSSpinBox* spinBox = nullptr;
};
