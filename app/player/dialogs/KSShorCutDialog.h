#pragma once

#include "app/player/dialogs/KSBaseDialog.h"

// Lists an owner's actions with their keys, one row each.
class CKSShorCutDialog : public CKSBaseDialog {
    Q_OBJECT
public:
    CKSShorCutDialog(QWidget* actionsOwner, QWidget* parent = nullptr);
};
