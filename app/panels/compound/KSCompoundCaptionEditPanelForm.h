/*
 * Defines the struct that holds the panel's widget pointers, apart from the panel class it is
 * nested in. The widget types are only forward declared, so a file that uses a widget through its
 * pointer must include that widget's header itself.
 */
#pragma once

#include "app/panels/compound/KSCompoundCaptionEditPanel.h"

class CKSColorToolButton;
class CKSDoubleSpinBox;
class CKSIntSlider;
class QComboBox;
class QLabel;
class QTextEdit;

// The widgets of the compound caption panel, named as the style sheet knows
// them.
struct CKSCompoundCaptionEditPanel::Form {
    // Each pointer starts null and must be assigned before its first use.
    QWidget* widget_title = nullptr;
    QWidget* widget_container = nullptr;
    QTextEdit* textEdit = nullptr;
    QComboBox* comBox_Font = nullptr;
    CKSColorToolButton* btn_TextColor = nullptr;
    CKSDoubleSpinBox* spinbox_X = nullptr;
    CKSDoubleSpinBox* spinbox_Y = nullptr;
    CKSIntSlider* slider_rotate = nullptr;
    CKSIntSlider* slider_zoom = nullptr;

    void setupUi(CKSCompoundCaptionEditPanel* panel);
    void retranslateUi(CKSCompoundCaptionEditPanel* panel);

private:
    QLabel* labelFont = nullptr;
    QLabel* labelColor = nullptr;
    QLabel* labelPos = nullptr;
    QLabel* labelX = nullptr;
    QLabel* labelY = nullptr;
    QLabel* labelRotate = nullptr;
    QLabel* labelZoom = nullptr;
};
