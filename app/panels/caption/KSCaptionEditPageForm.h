/*
 * Declares the set of widget pointers behind the caption edit page, as a struct nested in the
 * page's class. The pointers start as null, are filled by build() and belong to the Qt parent
 * chain, so deleting the Form deletes no widget. The list methods return the same pointers grouped
 * by kind.
 */
#pragma once

#include "app/panels/caption/KSCaptionEditPage.h"

// The struct holds nothing but pointers to these types, so their headers are needed only where a
// control is actually used.
class CKSColorToolButton;
class CKSDoubleSpinBox;
class CKSIntSlider;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QToolButton;

// The widgets of the caption edit page, named as the style sheet knows them.
struct CKSCaptionEditPage::Form {
    QPushButton* btn_Text = nullptr;
    QPushButton* btn_Arrange = nullptr;
    QPushButton* btn_Bubble = nullptr;
    QPushButton* btn_Wordart = nullptr;
    // Child of the page, not of the tab bar whose buttons it keeps exclusive.
    QButtonGroup* tabGroup = nullptr;
    QStackedWidget* stackedWidget_Edit = nullptr;

    QWidget* pageEdit_Text = nullptr;
    QTextEdit* textEdit = nullptr;
    QComboBox* comBox_Font = nullptr;
    QPushButton* btnBold = nullptr;
    QPushButton* btnUnderline = nullptr;
    QPushButton* btnItalic = nullptr;
    CKSColorToolButton* btn_TextColor = nullptr;
    CKSIntSlider* slider_opacity = nullptr;
    CKSDoubleSpinBox* spinbox_X = nullptr;
    CKSDoubleSpinBox* spinbox_Y = nullptr;
    CKSIntSlider* slider_rotate = nullptr;
    CKSIntSlider* slider_zoom = nullptr;
    QCheckBox* checkBox_Border = nullptr;
    CKSColorToolButton* btn_borderColor = nullptr;
    // Parent of the two border sliders and their labels, so that one call can hide or disable them
    // together.
    QWidget* widget_Border = nullptr;
    CKSIntSlider* slider_borderWidth = nullptr;
    CKSIntSlider* slider_borderOpacity = nullptr;
    QCheckBox* checkBox_Backgound = nullptr;
    CKSColorToolButton* btn_backgroundColor = nullptr;
    QWidget* widget_Backgound = nullptr;
    CKSIntSlider* slider_bgRadius = nullptr;
    CKSIntSlider* slider_bgOpacity = nullptr;

    QWidget* pageEdit_Arrange = nullptr;
    CKSDoubleSpinBox* spinbox_letterSpacing = nullptr;
    CKSDoubleSpinBox* spinbox_lineSpacing = nullptr;
    QToolButton* btn_sortleft = nullptr;
    QToolButton* btn_sortHCenter = nullptr;
    QToolButton* btn_sortRight = nullptr;
    QToolButton* btn_sortUp = nullptr;
    QToolButton* btn_sortVCenter = nullptr;
    QToolButton* btn_sortDown = nullptr;

    QWidget* pageEdit_Bubble = nullptr;
    QHBoxLayout* bubbleLayout = nullptr;
    QWidget* pageEdit_Wordart = nullptr;
    QHBoxLayout* wordartLayout = nullptr;

    QWidget* widget_bottonBtns = nullptr;
    QPushButton* btn_captionEditReset = nullptr;

    // Meant for one call on a page without a layout: Qt refuses a second layout on a widget, and
    // the pointers would be overwritten.
    void build(CKSCaptionEditPage* page);
    // The seven sliders, in the order the page connects them.
    QList<CKSIntSlider*> sliders() const;
    QList<CKSColorToolButton*> colorButtons() const;
    QList<CKSDoubleSpinBox*> spinBoxes() const;

private:
    void buildTabBar(CKSCaptionEditPage* page);
    void buildTextPage();
    // This and buildDecorations() append to the layout of contents, which must already be a
    // QVBoxLayout.
    void buildTextGrid(QWidget* contents);
    void buildDecorations(QWidget* contents);
    void buildArrangePage();
    void buildBottomBar(CKSCaptionEditPage* page);
};
