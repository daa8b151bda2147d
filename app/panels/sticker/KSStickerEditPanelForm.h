/*
 * Declares the struct through which the sticker panel reaches its widgets. The pointers are null
 * until setupUi has run, and they own nothing: the widgets hang below the panel in Qt's parent
 * tree and are deleted with it.
 */
#pragma once

#include "app/panels/sticker/KSStickerEditPanel.h"

class CKSDoubleSlider;
class CKSDoubleSpinBox;
class CKSIntSlider;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The widgets of the sticker panel, named as the style sheet knows them.
struct CKSStickerEditPanel::Form {
    QWidget* widgetTitleSticker = nullptr;
    QWidget* widget_container = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageSticker_Edit = nullptr;
    CKSDoubleSpinBox* spinbox_StickerX = nullptr;
    CKSDoubleSpinBox* spinbox_StickerY = nullptr;
    CKSIntSlider* slider_StickerRotate = nullptr;
    CKSIntSlider* slider_StickerZoom = nullptr;
    QPushButton* btn_stickerreverse = nullptr;
    QRadioButton* btn_stickervoice = nullptr;

    QWidget* pageSticker_Animation = nullptr;
    QPushButton* btnAnimation_In = nullptr;
    QPushButton* btnAnimation_Out = nullptr;
    QPushButton* btnAnimation_Loop = nullptr;
    QStackedWidget* stackedWidget_Animation = nullptr;
    // Declared in the order of their indices in stackedWidget_Animation: 0, 1 and 2.
    QWidget* pageAnimation_In = nullptr;
    QWidget* pageAnimation_Loop = nullptr;
    QWidget* pageAnimation_Out = nullptr;
    QWidget* widget_animationTime = nullptr;
    CKSDoubleSlider* slider_animationTime = nullptr;

    void setupUi(CKSStickerEditPanel* panel);
    void retranslateUi(CKSStickerEditPanel* panel);

private:
    // Steps of setupUi, private because they rely on stackedWidget being there already.
    void setupEditPage();
    void setupAnimationPage();

    // Captions, kept as members so that retranslateUi can set their texts again.
    QLabel* labelPos = nullptr;
    QLabel* labelX = nullptr;
    QLabel* labelY = nullptr;
    QLabel* labelRotate = nullptr;
    QLabel* labelZoom = nullptr;
    QLabel* labelAnimationTime = nullptr;
};
