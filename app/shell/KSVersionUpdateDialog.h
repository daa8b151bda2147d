#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

class QLabel;

// The version page of the Help menu: the logo, the product name and the
// version the editor runs.
class CKSVersionUpdateDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    explicit CKSVersionUpdateDialog(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_versionLabel; }

private:
    QLabel* m_versionLabel = nullptr;
};
