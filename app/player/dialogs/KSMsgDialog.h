#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

// The application's question and error box: an optional title line, a
// message line and Ok (with Cancel when asked). exec() gives 1 for Ok, 0 for
// Cancel or Escape.
class CKSMsgDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    CKSMsgDialog(const QString& title, const QString& message, QWidget* parent = nullptr,
                 bool showCancel = true);

    void setMessage(const QString& message);

private:
    QPushButton* okButton = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* messageLabel = nullptr;
};
