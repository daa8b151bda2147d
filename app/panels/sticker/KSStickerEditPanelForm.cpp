/*
 * Builds the widget tree of the sticker panel in code and fills in its texts. setupUi makes the
 * title strip and the container, then has setupEditPage and setupAnimationPage each add one page
 * to stackedWidget, which therefore has to exist first. The pages come out in call order: editing
 * at index 0, animation at index 1. retranslateUi runs last, because it writes to labels and
 * buttons that the page builders have made. Widgets are handed on through the Form pointers, while
 * layouts stay local.
 */
#include "app/panels/sticker/KSStickerEditPanelForm.h"

#include "app/panels/KSNamedWidget.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Each call makes a fresh item, because a layout takes ownership of the item added to it and one
// spacer cannot sit in two rows. The horizontal policy is Expanding, so the item takes the spare
// width and keeps the widgets before it at the left.
QSpacerItem* stickerStretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The label stays empty until retranslateUi sets its text. Right alignment puts the letter next to
// the spin box that follows it in the row.
QLabel* coordinateLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMaximumWidth(20);
    return label;
}

// A sub-page of the animation lists; the list is put in by the panel.
QWidget* stickerListPage(QStackedWidget* stack, const char* name)
{
    // The stack appends the page, so the order in which this helper is called decides the page
    // index. The empty row has no margins, so a list added to it fills the page to its edges.
    QWidget* page = KSNamedWidget<QWidget>(stack, name);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(page);
    return page;
}

} // namespace

// Call this once for a panel: a second call would build another set of widgets and overwrite the
// pointers, and a QWidget takes just one top-level layout.
void CKSStickerEditPanel::Form::setupUi(CKSStickerEditPanel* panel)
{
    panel->setObjectName("CKSStickerEditPanel");
    panel->resize(273, 300);
    auto* outer = new QHBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    widgetTitleSticker = KSNamedWidget<QWidget>(panel, "widgetTitleSticker");
    widgetTitleSticker->setFixedHeight(40);
    widget_container = KSNamedWidget<QWidget>(panel, "widget_container");
    auto* containerRow = new QHBoxLayout(widget_container);
    containerRow->setSpacing(10);
    // The layout's own top margin is read back and kept; the other three sides go to 0.
    containerRow->setContentsMargins(0, containerRow->contentsMargins().top(), 0, 0);
    stackedWidget = KSNamedWidget<QStackedWidget>(widget_container, "stackedWidget");
    setupEditPage();
    setupAnimationPage();
    // Index 0 is the edit page, so the panel opens on it.
    stackedWidget->setCurrentIndex(0);
    containerRow->addWidget(stackedWidget);
    column->addWidget(widgetTitleSticker);
    column->addWidget(widget_container);
    outer->addLayout(column);
    retranslateUi(panel);
}

void CKSStickerEditPanel::Form::setupEditPage()
{
    pageSticker_Edit = KSNamedWidget<QWidget>(stackedWidget, "pageSticker_Edit");
    auto* column = new QVBoxLayout(pageSticker_Edit);
    column->setSpacing(12);
    column->setContentsMargins(15, column->contentsMargins().top(), 15,
                               column->contentsMargins().bottom());

    auto* position = new QHBoxLayout;
    labelPos = new QLabel(pageSticker_Edit);
    labelX = coordinateLabel(pageSticker_Edit);
    spinbox_StickerX = KSNamedWidget<CKSDoubleSpinBox>(pageSticker_Edit, "spinbox_StickerX");
    labelY = coordinateLabel(pageSticker_Edit);
    spinbox_StickerY = KSNamedWidget<CKSDoubleSpinBox>(pageSticker_Edit, "spinbox_StickerY");
    // The casts give the braced list a single element type; a mix of label and spin box pointers
    // would not deduce one. The list order is the order in the row, from left to right.
    for (QWidget* widget : {static_cast<QWidget*>(labelPos), static_cast<QWidget*>(labelX),
                            static_cast<QWidget*>(spinbox_StickerX), static_cast<QWidget*>(labelY),
                            static_cast<QWidget*>(spinbox_StickerY)})
        position->addWidget(widget);
    position->addItem(stickerStretch());
    column->addLayout(position);

    // Captions share column 0 and sliders column 1, so both sliders start at the same x however
    // long a translated caption gets.
    auto* sliders = new QGridLayout;
    sliders->setVerticalSpacing(15);
    labelRotate = new QLabel(pageSticker_Edit);
    slider_StickerRotate = KSNamedWidget<CKSIntSlider>(pageSticker_Edit, "slider_StickerRotate");
    labelZoom = new QLabel(pageSticker_Edit);
    slider_StickerZoom = KSNamedWidget<CKSIntSlider>(pageSticker_Edit, "slider_StickerZoom");
    sliders->addWidget(labelRotate, 0, 0);
    sliders->addWidget(slider_StickerRotate, 0, 1);
    sliders->addWidget(labelZoom, 1, 0);
    sliders->addWidget(slider_StickerZoom, 1, 1);
    column->addLayout(sliders);

    // The style sheet draws both buttons: a mirror, and a speaker that is
    // struck through while the sound is muted.
    auto* buttons = new QHBoxLayout;
    btn_stickerreverse = KSNamedWidget<QPushButton>(pageSticker_Edit, "btn_stickerreverse");
    btn_stickerreverse->setFixedSize(20, 20);
    btn_stickerreverse->setCheckable(true);
    btn_stickervoice = KSNamedWidget<QRadioButton>(pageSticker_Edit, "btn_stickervoice");
    btn_stickervoice->setFixedSize(20, 20);
    btn_stickervoice->setCheckable(true);
    // A radio button on its own would refuse to be unchecked by a click.
    btn_stickervoice->setAutoExclusive(false);
    buttons->addWidget(btn_stickerreverse);
    buttons->addWidget(btn_stickervoice);
    buttons->addItem(stickerStretch());
    column->addLayout(buttons);
    // This item grows vertically and takes the spare height, which keeps the rows above it at the
    // top of the page.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    stackedWidget->addWidget(pageSticker_Edit);
}

void CKSStickerEditPanel::Form::setupAnimationPage()
{
    pageSticker_Animation = KSNamedWidget<QWidget>(stackedWidget, "pageSticker_Animation");
    auto* column = new QVBoxLayout(pageSticker_Animation);
    column->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout_12");
    buttons->setSpacing(0);
    buttons->setContentsMargins(15, 0, 15, 0);
    // The loop runs over the addresses of the member pointers, so each new button can be stored in
    // its own member. The list order gives the places on screen: In, Out, Loop.
    for (auto* made : {&btnAnimation_In, &btnAnimation_Out, &btnAnimation_Loop}) {
        auto* button = new QPushButton(pageSticker_Animation);
        button->setFlat(true);
        button->setCheckable(true);
        buttons->addWidget(button);
        *made = button;
    }
    btnAnimation_In->setObjectName("btnAnimation_In");
    btnAnimation_Out->setObjectName("btnAnimation_Out");
    btnAnimation_Loop->setObjectName("btnAnimation_Loop");
    column->addLayout(buttons);

    stackedWidget_Animation =
        KSNamedWidget<QStackedWidget>(pageSticker_Animation, "stackedWidget_Animation");
    // The pages get index 0 for In, 1 for Loop and 2 for Out, while the buttons stand in the order
    // In, Out, Loop. A button's place in its row is therefore no page index: the Out button is
    // second, but its page is the third.
    pageAnimation_In = stickerListPage(stackedWidget_Animation, "pageAnimation_In");
    pageAnimation_Loop = stickerListPage(stackedWidget_Animation, "pageAnimation_Loop");
    pageAnimation_Out = stickerListPage(stackedWidget_Animation, "pageAnimation_Out");
    stackedWidget_Animation->setCurrentIndex(0);
    column->addWidget(stackedWidget_Animation);

    widget_animationTime = KSNamedWidget<QWidget>(pageSticker_Animation, "widget_animationTime");
    widget_animationTime->setFixedHeight(44);
    auto* timeRow = new QHBoxLayout(widget_animationTime);
    timeRow->setContentsMargins(15, timeRow->contentsMargins().top(), 15,
                                timeRow->contentsMargins().bottom());
    labelAnimationTime = new QLabel(widget_animationTime);
    slider_animationTime =
        KSNamedWidget<CKSDoubleSlider>(widget_animationTime, "slider_animationTime");
    // The slider takes the width that the caption leaves free.
    slider_animationTime->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    timeRow->addWidget(labelAnimationTime);
    timeRow->addWidget(slider_animationTime);
    column->addWidget(widget_animationTime);
    stackedWidget->addWidget(pageSticker_Animation);
}

// Makes no widgets, so it can run again after a change of language, but it needs setupUi to have
// filled the pointers first.
void CKSStickerEditPanel::Form::retranslateUi(CKSStickerEditPanel* panel)
{
    panel->setWindowTitle(CKSStickerEditPanel::tr("Frame"));
    labelPos->setText(CKSStickerEditPanel::tr("Pos"));
    labelX->setText(CKSStickerEditPanel::tr("X:"));
    labelY->setText(CKSStickerEditPanel::tr("Y:"));
    labelRotate->setText(CKSStickerEditPanel::tr("Rotate"));
    labelZoom->setText(CKSStickerEditPanel::tr("Zoom"));
    btn_stickerreverse->setText(QString());
    btn_stickervoice->setText(QString());
    btnAnimation_In->setText(CKSStickerEditPanel::tr("AnimationIn"));
    btnAnimation_Out->setText(CKSStickerEditPanel::tr("AnimationOut"));
    btnAnimation_Loop->setText(CKSStickerEditPanel::tr("AnimationLoop"));
    labelAnimationTime->setText(CKSStickerEditPanel::tr("AnimationTime"));
}
