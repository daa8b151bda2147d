#pragma once

#include "app/player/KSPlayerPanel.h"

class QHBoxLayout;

// The containers of the panel's form that its operations reach again: the
// title row, the area of the picture with the live window, and the button
// bar.
struct CKSPlayerPanel::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* widgetTitlePlayer = nullptr;
    QWidget* widget_container = nullptr;
    QVBoxLayout* player_VLayout = nullptr;
    QWidget* widget = nullptr;
    CEkLiveWindowWidget* openGLWidget = nullptr;
    QWidget* widget_btns = nullptr;
};
