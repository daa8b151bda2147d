#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

// The full colour picker in the application's frame; every change of the
// picked colour is reported at once, without an OK.
class CKSColorDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    explicit CKSColorDialog(QWidget* parent = nullptr);

signals:
    void currentColorChanged(QColor color);
};
