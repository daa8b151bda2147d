/*
 * Keeps pointers to the clip edit panel's tabs, pages and controls together in a nested struct,
 * apart from the class's own data. Its one public function, build, receives the panel, while the
 * page builders are private to the struct. The pointers start as null, so a widget can be used
 * only once its field has been set. The struct declares no destructor and so deletes no widget:
 * their lifetime has to come from elsewhere, as with Qt parents.
 */
#pragma once

#include "app/panels/clip/KSClipEditPanel.h"

// Pointer fields need no more than these declarations. A source file that calls into one of the
// classes has to include its header itself.
class CKSAdjustEditPanel;
class CKSAudioEditPanel;
class CKSDoubleSlider;
class CKSDoubleSpinBox;
class CKSSpeedEditPanel;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// The widgets of the clip edit panel that its operations reach.
struct CKSClipEditPanel::Form {
    QWidget* widgetTitleClipEdit = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* widget_container = nullptr;
    // A QStackedWidget shows one page at a time, but hidden pages stay alive, so their controls
    // can be read and filled while another page is in front.
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageFrame = nullptr;
    CKSAudioEditPanel* pageAudio = nullptr;
    CKSSpeedEditPanel* pageSpeed = nullptr;
    QWidget* pageAnimation = nullptr;
    CKSAdjustEditPanel* pageAdjust = nullptr;

    // Frame tab.
    QPushButton* btn_FrameBase = nullptr;
    QPushButton* btn_FrameMask = nullptr;
    QPushButton* btn_FrameBackgound = nullptr;
    // This stack has its own current page: switching it leaves the page shown by stackedWidget as
    // it was.
    QStackedWidget* stackedWidget_frame = nullptr;
    QWidget* pageFrame_Base = nullptr;
    QWidget* pageFrame_Mask = nullptr;
    QListWidget* listWidget_Mask = nullptr;
    QWidget* pageFrame_Background = nullptr;

    // Base page.
    QLabel* label_filternametext = nullptr;
    QWidget* widget_Filter = nullptr;
    QLabel* lable_filterName = nullptr;
    QPushButton* btnFilterDelete = nullptr;
    QLabel* label_filterStrengthtext = nullptr;
    CKSDoubleSlider* slider_filterStrength = nullptr;
    QLabel* label_effecttext = nullptr;
    QWidget* widget_effect = nullptr;
    QLabel* label_effectName = nullptr;
    QPushButton* btnEffectDelete = nullptr;
    QFrame* line_top = nullptr;
    CKSDoubleSlider* slider_opacity = nullptr;
    QLabel* label_2 = nullptr;
    CKSDoubleSlider* slider_strength = nullptr;
    QLabel* label_3 = nullptr;
    CKSDoubleSlider* slider_facesize = nullptr;
    QFrame* line_2 = nullptr;
    CKSDoubleSpinBox* spinbos_X = nullptr;
    CKSDoubleSpinBox* spinbox_Y = nullptr;
    CKSDoubleSlider* slider_rotation = nullptr;
    CKSDoubleSlider* slider_zoom = nullptr;
    QWidget* widget_bottonBtns = nullptr;
    QPushButton* btn_reset = nullptr;
    QPushButton* btn_apply = nullptr;

    // Background page.
    QComboBox* comboBox_backgroundType = nullptr;
    QStackedWidget* stackedWidget_Bk = nullptr;
    QWidget* page_null = nullptr;
    QWidget* page_bkColor = nullptr;
    QWidget* page_bkStyle = nullptr;
    QWidget* page_bkBlur = nullptr;
    QListWidget* listWidget_bkColor = nullptr;
    QListWidget* listWidget_bkStyle = nullptr;
    QListWidget* listWidget_bkBlur = nullptr;
    QWidget* widget_bottonBtns2 = nullptr;
    QPushButton* btn_applyall_bk = nullptr;

    // Animation tab.
    QPushButton* btnAnimation_In = nullptr;
    QPushButton* btnAnimation_Out = nullptr;
    QPushButton* btnAnimation_Compound = nullptr;
    QStackedWidget* stackedWidget_Animation = nullptr;
    QWidget* pageAnimation_In = nullptr;
    QWidget* pageAnimation_Compound = nullptr;
    QWidget* pageAnimation_Out = nullptr;
    QWidget* widget_animationTime = nullptr;
    CKSDoubleSlider* slider_animationTime = nullptr;

    // The panel is not kept in a field and the page builders take no arguments, so whatever they
    // need from it must be in the fields before they run.
    void build(CKSClipEditPanel* panel);

private:
    void buildFramePage();
    void buildBasePage();
    void buildBackgroundPage();
    void buildAnimationPage();
};
