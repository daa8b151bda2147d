#pragma once

#include <QLabel>

// The arrow between a clip's duration before and after a speed change: a
// dashed grey shaft across the label's middle with a solid head at the right.
class CKSSpeedArrowLabel : public QLabel {
    Q_OBJECT
public:
    explicit CKSSpeedArrowLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
