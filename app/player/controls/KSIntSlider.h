#pragma once

#include "app/player/controls/KSSliderPair.h"

class CKSSlider;
class CKSSpinBox;

// A slider beside an integer number field, kept in step (a slider unit is a
// hundredth of the field's unit). Reports every release on either part and
// every typed value that changed the field.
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
    void onSpinBoxEditingFinished();

    CKSSlider* slider = nullptr;
    CKSSpinBox* spinBox = nullptr;
    // The field's value at the last report or the last set by the program.
    int reportedValue = 0;
};
