/*
 * Fixes the field's size and offers its menu request to receivers as a signal.
 */
#include "app/player/controls/KSDoubleSpinBox.h"

CKSDoubleSpinBox::CKSDoubleSpinBox(QWidget* parent) : CKSScrubSpinBox(parent)
{
    setFixedSize(65, 20);
}

bool CKSDoubleSpinBox::notifyShowFunctionMenu()
{
    bool isShown = false;
    // A directly connected receiver answers through the reference; with none, it stays false.
    emit showFunctionMenu(isShown);
    return isShown;
}

#include "moc_KSDoubleSpinBox.cpp"
