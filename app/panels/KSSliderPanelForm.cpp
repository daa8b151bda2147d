/*
 * Builds the widgets of a one-value panel from the texts, names and margins in a layout
 * description and returns pointers to the four controls a panel has to fill or connect.
 * KSBuildSliderPanelForm nests a body widget in the panel's outer layout and stacks title strip,
 * name row, slider row and button strip in one column; captionRow makes the two middle rows.
 * Nothing is connected here, and Qt's parent chain ties the lifetime of the widgets to the panel.
 */
#include "app/panels/KSSliderPanelForm.h"

#include "app/player/controls/KSDoubleSlider.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The row comes back without a parent, so the caller has to add it to a layout; that also moves
// the caption from panel to the widget the layout manages.
QHBoxLayout* captionRow(QFrame* panel, int left, int right, const QString& objectName,
                        const QString& text, QWidget* value)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(left, 0, right, 0);
    auto* caption = new QLabel(text, panel);
    caption->setObjectName(objectName);
    // At least 90 px so the rows line up, wider where the text needs it:
    // a cut caption reads as broken.
    caption->setMinimumSize(90, 17);
    caption->setMaximumHeight(17);
    row->addWidget(caption);
    row->addWidget(value);
    return row;
}

} // namespace

SKSSliderPanelForm KSBuildSliderPanelForm(QFrame* panel, const SKSSliderPanelLayout& layout)
{
    SKSSliderPanelForm form;
    // A name the panel already carries wins over the layout's.
    if (panel->objectName().isEmpty())
        panel->setObjectName(layout.panelName);

    // The panel must not have a layout yet, since a widget takes just one. The cast gives both
    // branches a common pointer type.
    QBoxLayout* outer = layout.verticalOuter ? static_cast<QBoxLayout*>(new QVBoxLayout(panel))
                                             : new QHBoxLayout(panel);
    outer->setSpacing(layout.outerSpacing);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(panel);
    body->setObjectName("widget_container");
    outer->addWidget(body);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(20);
    bodyLayout->addLayout(column);

    auto* title = new QWidget(body);
    title->setObjectName(layout.titleStripName);
    title->setFixedHeight(40);
    auto* titleLayout = new QHBoxLayout(title);
    form.titleButton = new QToolButton(title);
    form.titleButton->setObjectName("btn_12px");
    form.titleButton->setText(layout.titleText);
    titleLayout->addWidget(form.titleButton);
    titleLayout->addStretch(1);
    column->addWidget(title);

    form.nameValue = new QLabel(body);
    form.nameValue->setObjectName("label_transName");
    // A material's name as the material centre gives it, never markup.
    form.nameValue->setTextFormat(Qt::PlainText);
    form.nameValue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* nameRow = captionRow(panel, layout.nameLeftMargin, layout.nameRightMargin,
                               layout.nameCaptionObject, layout.nameCaption, form.nameValue);
    nameRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(nameRow);

    form.slider = new CKSDoubleSlider(body);
    form.slider->setObjectName("frame_slider");
    form.slider->setFrameShape(QFrame::StyledPanel);
    form.slider->setFrameShadow(QFrame::Raised);
    column->addLayout(captionRow(panel, layout.sliderLeftMargin, layout.sliderRightMargin,
                                 layout.sliderCaptionObject, layout.sliderCaption, form.slider));
    // The stretch takes the spare height, which keeps the rows at the top and the button strip at
    // the bottom edge.
    column->addStretch(1);

    auto* bottom = new QWidget(body);
    bottom->setObjectName("widget_bottonBtns");
    bottom->setFixedHeight(44);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 15, 0);
    bottomLayout->addStretch(1);
    form.button = new QPushButton(layout.buttonText, bottom);
    form.button->setObjectName(layout.buttonName);
    form.button->setMinimumSize(90, 28);
    bottomLayout->addWidget(form.button);
    column->addWidget(bottom);
    return form;
}
