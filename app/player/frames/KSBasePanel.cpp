/*
 * Gives each panel one shared object name for style sheets to select.
 */
#include "app/player/frames/KSBasePanel.h"

CKSBasePanel::CKSBasePanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("base_panel");
}

#include "moc_KSBasePanel.cpp"
