#pragma once

#include "app/panels/KSEditTypes.h"

#include <QIcon>
#include <QWidget>

class CKSBezierCurveEditor;
class QLabel;
class QPushButton;

// The speed panel's curve page: the bezier curve editor between a row with
// the clip's duration before and after the curve and a row with the reset and
// add/delete key-point buttons. It turns the editor's width fractions into
// microseconds from the trim-in and relays the editor's curve string.
class CKSCurveSpeedWidget : public QWidget {
    Q_OBJECT
public:
    explicit CKSCurveSpeedWidget(QWidget* parent = nullptr);

    void setCurveString(const QString& curve);
    // Offset in microseconds from the trim-in; before a clip duration is
    // known the line stands at the start.
    void setCurrentTime(double offset);
    void setClipDuration(double duration);
    void setClipSpeed(double speed);

    CKSBezierCurveEditor* editor() const { return curveEditor; }

signals:
    void signalCurveSpeedChange(QString curve);
    void signalCurveVLinePosChange(double offset);
    void signaleReserCurve();

private slots:
    void onbtnAddClicked();
    void onbtnResetClicked();
    void onkeyPointIntersectStatus(IntersectStatus bIntersect);
    void on_curCurveVLinePosChange(double dPos);

private:
    void showAfterDuration();

    // Made once: every move of the line sets one of them again.
    QIcon addIcon;
    QIcon deleteIcon;
    QPushButton* resetButton = nullptr;
    QPushButton* addDeleteButton = nullptr;
    QLabel* durationLabel = nullptr;
    QLabel* afterDurationLabel = nullptr;
    CKSBezierCurveEditor* curveEditor = nullptr;
    double clipDuration = 0.0;
    double clipSpeed = 1.0;
};
