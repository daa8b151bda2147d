/*
 * Declares the struct of widget pointers that the caption panel creates in its constructor and
 * deletes in its destructor; build() fills it, while the widgets themselves belong to the Qt
 * parent tree.
 */
#pragma once

#include "app/panels/caption/KSCaptionEditPanel.h"

class CKSDoubleSlider;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;

// The widgets of the caption panel, named as the style sheet knows them.
struct CKSCaptionEditPanel::Form {
    QWidget* widget_title = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageCaption_Edit = nullptr;
    CKSCaptionEditPage* editPage = nullptr;
    QWidget* pageCaption_Animation = nullptr;
    QPushButton* btnAnimation_In = nullptr;
    QPushButton* btnAnimation_Out = nullptr;
    QPushButton* btnAnimation_Loop = nullptr;
    QButtonGroup* animationGroup = nullptr;
    QStackedWidget* stackedWidget_Animation = nullptr;
    QWidget* pageAnimation_In = nullptr;
    QWidget* pageAnimation_Loop = nullptr;
    QWidget* pageAnimation_Out = nullptr;
    // The three rows are empty after build(); initialiseOnce() passes each one on, together with
    // its page, when it creates the lists.
    QHBoxLayout* inLayout = nullptr;
    QHBoxLayout* loopLayout = nullptr;
    QHBoxLayout* outLayout = nullptr;
    QWidget* widget_animationTime = nullptr;
    CKSDoubleSlider* slider_animationTime = nullptr;

    void build(CKSCaptionEditPanel* panel);

private:
    void buildAnimationPage();
};
