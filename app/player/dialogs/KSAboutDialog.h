#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

// The About box: logo, product name with its version badge, slogan and the
// legal notice.
class CKSAboutDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    explicit CKSAboutDialog(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* versionBadge = nullptr;
    QLabel* productLabel = nullptr;
};
