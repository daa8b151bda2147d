/*
 * Forwards the scrubbing base class's menu request as a signal and returns the listeners' answer.
 */
#include "app/player/controls/KSSpinBox.h"

CKSSpinBox::CKSSpinBox(QWidget* parent) : CKSScrubSpinBox(parent) {}

bool CKSSpinBox::notifyShowFunctionMenu()
{
    // Listeners write their answer through the reference; without one it stays false.
    bool isShown = false;
    emit showFunctionMenu(isShown);
    return isShown;
}

#include "moc_KSSpinBox.cpp"
