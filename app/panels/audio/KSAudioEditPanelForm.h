/*
 * Declares the struct through which the panel's methods reach their widgets, filled by build and
 * shared by the panel's source files.
 */
#pragma once

#include "app/panels/audio/KSAudioEditPanel.h"

// Form holds only pointers, so forward declarations are enough here; code that calls into a widget
// includes its header.
class CKSDoubleSlider;
class CKSDoubleSpinBox;
class CKSListWidget;
class CKSSlider;
class CKSSpinBox;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;

// The widgets of the audio panel that its operations reach.
struct CKSAudioEditPanel::Form {
    QWidget* widget_Tab = nullptr;
    QPushButton* btn_audioBase = nullptr;
    QPushButton* btn_audioSpeed = nullptr;
    // Made by initPanel, so still null after build.
    QButtonGroup* tabGroup = nullptr;
    QStackedWidget* stackedWidget = nullptr;

    QWidget* page_base = nullptr;
    CKSSlider* slider_volum = nullptr;
    CKSSpinBox* spinBox_volum = nullptr;
    CKSDoubleSlider* slider_fadeIn = nullptr;
    CKSDoubleSlider* slider_fadeOut = nullptr;
    QLabel* label_voiceText = nullptr;
    CKSListWidget* listWidget_Voice = nullptr;

    QWidget* page_speed = nullptr;
    CKSSlider* slider_multiple = nullptr;
    CKSDoubleSpinBox* spinBox_multiple = nullptr;
    CKSDoubleSpinBox* spinbox_time = nullptr;
    QLabel* label_clipTime = nullptr;
    QPushButton* btn_paraphonia = nullptr;

    QWidget* widget_bottonBtns = nullptr;
    QPushButton* btn_reSet = nullptr;
    QPushButton* btn_apply = nullptr;

    // Fills the pointers above except tabGroup; has to run before the widgets are used.
    void build(CKSAudioEditPanel* panel);

private:
    void buildTabBar(CKSAudioEditPanel* panel);
    void buildBasePage();
    void buildSpeedPage();
    void buildBottomBar(CKSAudioEditPanel* panel);
};
