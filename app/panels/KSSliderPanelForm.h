#pragma once

#include <QString>

class CKSDoubleSlider;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The layout the one-value panels (filter strength, transition duration)
// share: a title strip, a name row, one slider row and a bottom strip with
// one button. What differs between them is named here.
struct SKSSliderPanelLayout {
    QString panelName;
    bool verticalOuter = false;
    int outerSpacing = 0;
    QString titleStripName;
    QString titleText;
    int nameLeftMargin = 15;
    int nameRightMargin = 15;
    QString nameCaptionObject;
    QString nameCaption;
    int sliderLeftMargin = 15;
    int sliderRightMargin = 15;
    QString sliderCaptionObject;
    QString sliderCaption;
    QString buttonName;
    QString buttonText;
};

// The controls of a built one-value panel; the panel owns them.
struct SKSSliderPanelForm {
    QToolButton* titleButton = nullptr;
    QLabel* nameValue = nullptr;
    CKSDoubleSlider* slider = nullptr;
    QPushButton* button = nullptr;
};

SKSSliderPanelForm KSBuildSliderPanelForm(QFrame* panel, const SKSSliderPanelLayout& layout);
