#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

#include <QPointer>

// The progress of a clip reversal, with cancel. Its owner deletes it: after
// accept() when the conversion ends, or after a cancel.
class CKSReverseDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    explicit CKSReverseDialog(QWidget* parent = nullptr);

    void setProgress(int percent);

public slots:
    void on_cancelClicked();

private:
    QPointer<QLabel> progressLabel;
    int cancelled = 0;
};
