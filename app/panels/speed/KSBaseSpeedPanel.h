#pragma once

#include <QFrame>

class CKSDoubleSpinBox;
class CKSSlider;
class QLabel;
class QPushButton;

// The constant speed page: one speed multiple for the whole clip, set with a
// slider, a multiple box or the clip's new duration, and whether the audio
// keeps its pitch. It never touches the clip; it reports each committed
// change (a release on the slider or the multiple box, a typed multiple or
// duration, the pitch switch) and the speed panel applies it.
class CKSBaseSpeedPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSBaseSpeedPanel(QWidget* parent = nullptr);

    // Shows a clip's source duration (microseconds), speed and pitch choice;
    // reports nothing.
    void setClipInfo(double duration, double speed, bool keepPitch);

signals:
    void signalSpeedChange(double speed, bool keepAudioPitch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onSpinboxTimeValueChange(double dValue);
    void onSpinBoxMultipleValueChange(double dValue);
    void onSliderMultipleValueChange(int dValue);
    void onSpinBoxMultipleEditingFinished();
    void onSpinboxTimeScrubEnded();
    void onbtnParaphonialicked();

private:
    // Reports the multiple box's value as the clip's new speed.
    void commitMultiple();
    void buildForm();
    void initControls();
    void setTimeBoxQuietly(double seconds);
    void setMultipleBoxQuietly(double multiple);
    void setSliderQuietly(int position);
    void applyMultipleStep(double step);
    void showPitchButtonChecked(bool checked);

    double clipSeconds = 0.0;
    double speed = 1.0;
    // The multiple box's value when it last showed the clip's speed or
    // reported one.
    double committedMultiple = 1.0;
    bool keepPitch = true;
    // While the time box is dragged along, its time is shown, not applied.
    bool timeScrubbing = false;

    CKSSlider* sliderMultiple = nullptr;
    CKSDoubleSpinBox* spinBoxMultiple = nullptr;
    CKSDoubleSpinBox* spinBoxTime = nullptr;
    QLabel* clipTimeLabel = nullptr;
    QPushButton* paraphoniaButton = nullptr;
};
