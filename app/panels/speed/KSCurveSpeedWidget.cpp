/*
 * Builds the curve page and keeps its add/delete button and duration labels in step with the
 * bezier editor. The editor reports three things: where its line stands against the key points,
 * its curve string, and the line's position. The first sets the button, the second passes straight
 * out as this widget's own signal, and the third is scaled by the clip duration before it goes
 * out. The host sends values the other way, and should set the duration before the speed and the
 * current time, because both are worked out from the stored duration.
 */
#include "app/panels/speed/KSCurveSpeedWidget.h"

#include "app/panels/speed/KSBezierCurveEditor.h"
#include "app/panels/speed/KSSpeedArrowLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr double kCurveMicrosecondsPerSecond = 1000000.0;

// The object name is more than a label: the page's style sheet picks the two rows by it to round
// their corners, so a renamed row loses them.
QFrame* darkRow(const QString& objectName, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet("background: #070709;");
    frame->setMaximumHeight(35);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLabel* curveTimeLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setMaximumWidth(50);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Two fixed decimals keep the text short enough for the narrow labels: 2500000 microseconds read
// "2.50s".
QString seconds(double microseconds)
{
    return QString::number(microseconds / kCurveMicrosecondsPerSecond, 'f', 2) + "s";
}

} // namespace

CKSCurveSpeedWidget::CKSCurveSpeedWidget(QWidget* parent)
    : QWidget(parent),
      addIcon(":/res/images/clipEdit/add.png"),
      deleteIcon(":/res/images/clipEdit/del.png")
{
    setStyleSheet("#frame_time,#frame_btn{border-radius:3px;}");

    QFrame* timeRow = darkRow("frame_time", this);
    auto* timeLayout = new QHBoxLayout(timeRow);
    timeLayout->setObjectName("horizontalLayout_2");
    timeLayout->setSpacing(6);
    timeLayout->setContentsMargins(11, 10, 11, 10);
    auto* textTime = new QLabel(tr("Time"), timeRow);
    textTime->setObjectName("label_textTime");
    textTime->setMaximumWidth(50);
    durationLabel = curveTimeLabel("label_time", tr("0s"), timeRow);
    auto* arrow = new CKSSpeedArrowLabel(timeRow);
    arrow->setObjectName("label_arrow");
    afterDurationLabel = curveTimeLabel("label_afterTime", tr("0s"), timeRow);
    timeLayout->addWidget(textTime);
    timeLayout->addWidget(durationLabel);
    timeLayout->addWidget(arrow);
    timeLayout->addWidget(afterDurationLabel);

    curveEditor = new CKSBezierCurveEditor(this);
    curveEditor->setObjectName("widget_center");

    QFrame* buttonRow = darkRow("frame_btn", this);
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setObjectName("horizontalLayout_3");
    buttonLayout->setSpacing(6);
    buttonLayout->setContentsMargins(15, 0, 15, 5);
    resetButton = new QPushButton(tr("Reset"), buttonRow);
    resetButton->setObjectName("m_btnReset");
    resetButton->setFixedSize(60, 20);
    resetButton->setStyleSheet("background: #2D2D2D;border-radius: 4px;");
    addDeleteButton = new QPushButton(buttonRow);
    addDeleteButton->setObjectName("btnAddDel");
    addDeleteButton->setFixedSize(20, 20);
    // The expanding spacer takes the spare width and so pushes both buttons to the right edge.
    buttonLayout->addSpacerItem(new QSpacerItem(189, 20, QSizePolicy::Expanding));
    buttonLayout->addWidget(resetButton);
    buttonLayout->addWidget(addDeleteButton);

    auto* column = new QVBoxLayout(this);
    column->setObjectName("mainVLayout");
    column->setSpacing(0);
    column->setContentsMargins(20, 2, 20, 2);
    column->addWidget(timeRow);
    column->addWidget(curveEditor);
    column->addWidget(buttonRow);

    connect(addDeleteButton, &QPushButton::clicked, this, &CKSCurveSpeedWidget::onbtnAddClicked);
    connect(resetButton, &QPushButton::clicked, this, &CKSCurveSpeedWidget::onbtnResetClicked);
    connect(curveEditor, &CKSBezierCurveEditor::keyPointIntersectStatus, this,
            &CKSCurveSpeedWidget::onkeyPointIntersectStatus);
    // Signal joined to signal: blocking this widget's signals silences the curve towards the host,
    // while the editor's other signals still reach the slots here and keep the button right.
    connect(curveEditor, &CKSBezierCurveEditor::signalCurveSpeedChange, this,
            &CKSCurveSpeedWidget::signalCurveSpeedChange);
    connect(curveEditor, &CKSBezierCurveEditor::signalCurtimeLinePos, this,
            &CKSCurveSpeedWidget::on_curCurveVLinePosChange);
    // The button's checked state stands for "the line is on a key point", and a click reads it to
    // choose between adding and deleting.
    addDeleteButton->setCheckable(true);
    addDeleteButton->setChecked(false);
    // An empty string loads the flat 1x curve. Nobody outside can be connected yet during
    // construction, so the curve string emitted here changes no clip.
    curveEditor->setCurveString(QString());
}

void CKSCurveSpeedWidget::setCurveString(const QString& curve)
{
    curveEditor->setCurveString(curve);
}

// The guard avoids dividing by a zero duration. An offset of 2500000 in a clip of 10000000 puts
// the line at 0.25 of the width.
void CKSCurveSpeedWidget::setCurrentTime(double offset)
{
    curveEditor->setLinePosition(clipDuration > 0.0 ? offset / clipDuration : 0.0);
}

void CKSCurveSpeedWidget::setClipDuration(double duration)
{
    clipDuration = duration;
    durationLabel->setText(seconds(clipDuration));
}

// The label is worked out here and not in setClipDuration, so after a new duration the speed has
// to be set again, even if unchanged. Ten seconds at speed 2 read "5.00s".
void CKSCurveSpeedWidget::setClipSpeed(double speed)
{
    clipSpeed = speed;
    afterDurationLabel->setText(seconds(clipDuration / clipSpeed));
}

void CKSCurveSpeedWidget::onbtnAddClicked()
{
    // The click has already toggled the button: checked means the line stood
    // on no key point, so a point is added there.
    if (addDeleteButton->isChecked()) {
        curveEditor->addKeyPoint();
        addDeleteButton->setIcon(deleteIcon);
    } else {
        // Unchecked after the click means it was checked before, so the line stood on a key point
        // that can go.
        curveEditor->deleteKeyPoint();
        addDeleteButton->setIcon(addIcon);
    }
}

// The editor first returns to its last loaded curve; a host connected directly then runs within
// the same click and may load another curve over it, so the host has the last word.
void CKSCurveSpeedWidget::onbtnResetClicked()
{
    curveEditor->resetCurve();
    emit signaleReserCurve();
}

// setChecked does not emit clicked, so following the line never runs onbtnAddClicked and adds or
// deletes nothing.
void CKSCurveSpeedWidget::onkeyPointIntersectStatus(IntersectStatus status)
{
    switch (status) {
    case KeyPointIntersect:
        addDeleteButton->setEnabled(true);
        addDeleteButton->setChecked(true);
        addDeleteButton->setIcon(deleteIcon);
        break;
    case NoIntersect:
        addDeleteButton->setEnabled(true);
        addDeleteButton->setChecked(false);
        addDeleteButton->setIcon(addIcon);
        break;
    // On an end point the button is disabled and blank, so the curve keeps both its ends. The
    // checked state stays as it was, since either of the other cases sets it again when it enables
    // the button.
    case EndPointIntersect:
        addDeleteButton->setEnabled(false);
        addDeleteButton->setIcon(QIcon());
        break;
    }
}

// The reverse of setCurrentTime: 0.25 of a 10000000 clip gives 2500000, and an unknown duration of
// 0 gives 0.
void CKSCurveSpeedWidget::on_curCurveVLinePosChange(double fraction)
{
    emit signalCurveVLinePosChange(fraction * clipDuration);
}

#include "moc_KSCurveSpeedWidget.cpp"
