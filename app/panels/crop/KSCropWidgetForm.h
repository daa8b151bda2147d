#pragma once

#include "app/panels/crop/KSCropWidget.h"

class CKSDoubleSlider;
class CKSPrograssSlider;
class QComboBox;
class QLabel;
class QPushButton;

// The controls of the crop dialog that its operations reach again.
struct CKSCropWidget::Form {
    QWidget* widget_title = nullptr;
    QPushButton* btn_cropClose = nullptr;
    QLabel* label_text_color = nullptr;
    QLabel* label_duration = nullptr;
    CKSPrograssSlider* slider_prograss = nullptr;
    CKSDoubleSlider* slider_angle = nullptr;
    QComboBox* comboBox = nullptr;
    QPushButton* btn_reset = nullptr;
    QPushButton* btn_cropOk = nullptr;
};
