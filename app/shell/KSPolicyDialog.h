#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

class QTextEdit;

// A modal viewer for one HTML page of the application's resources, such as
// the user agreement or the privacy policy. A page that cannot be opened
// leaves the view empty. Closed with the title bar's close button.
class CKSPolicyDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    CKSPolicyDialog(QString title, QString htmlPath, QWidget* parent = nullptr);

    QTextEdit* textView() const { return m_textView; }

    // The user agreement and the privacy policy, run modally over the parent.
    static void showAgreement(QWidget* parent);
    static void showPrivacyPolicy(QWidget* parent);

private:
    QTextEdit* m_textView = nullptr;
};
