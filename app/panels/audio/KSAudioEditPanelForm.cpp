/*
 * Creates the audio panel's widgets and lays them out in one column: tab bar, stacked pages,
 * bottom buttons. Sizes, texts and object names are set here; ranges, values and signal
 * connections are left to the panel's init methods. The stack is made before the two page builders
 * run, since each adds its page to it, and the widgets end up owned by Qt through their parents.
 */
#include "app/panels/audio/KSAudioEditPanelForm.h"

#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/speed/KSSpeedArrowLabel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "app/player/controls/KSSpinBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Changes the left and right margins only and keeps the top and bottom ones the layout already
// has.
void setSideMargins(QLayout* layout, int left, int right)
{
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(left, margins.top(), right, margins.bottom());
}

// A frame holding a slider that takes the spare width and its number field.
QFrame* sliderFrame(QWidget* parent, const char* name, QSlider* slider, QWidget* field)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setMinimumHeight(25);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    // The slider and the field are created without a parent, so this is where they gain an owner.
    slider->setParent(frame);
    slider->setOrientation(Qt::Horizontal);
    field->setParent(frame);
    row->addWidget(slider);
    row->addWidget(field);
    return frame;
}

} // namespace

// Runs once, from the panel's constructor. The stack has to precede the pages; the addWidget calls
// at the end, not the order of creation, fix the order on screen.
void CKSAudioEditPanel::Form::build(CKSAudioEditPanel* panel)
{
    panel->setObjectName("CKSAudioEditPanel");
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    buildTabBar(panel);
    stackedWidget = new QStackedWidget(panel);
    stackedWidget->setObjectName("stackedWidget");
    buildBasePage();
    buildSpeedPage();
    buildBottomBar(panel);
    column->addWidget(widget_Tab);
    column->addWidget(stackedWidget);
    column->addWidget(widget_bottonBtns);
}

void CKSAudioEditPanel::Form::buildTabBar(CKSAudioEditPanel* panel)
{
    widget_Tab = new QWidget(panel);
    widget_Tab->setObjectName("widget_Tab");
    widget_Tab->setFixedHeight(44);
    auto* row = new QHBoxLayout(widget_Tab);
    row->setSpacing(0);
    setSideMargins(row, 15, 15);
    // Form has no tr() of its own; the call finds the enclosing class's, so these texts are
    // translated in the CKSAudioEditPanel context.
    btn_audioBase = new QPushButton(tr("Base"), widget_Tab);
    btn_audioBase->setObjectName("btn_audioBase");
    btn_audioSpeed = new QPushButton(tr("Speed"), widget_Tab);
    btn_audioSpeed->setObjectName("btn_audioSpeed");
    for (QPushButton* button : {btn_audioBase, btn_audioSpeed}) {
        // Makes the tab checkable; that one tab is checked at a time comes from the exclusive
        // button group initPanel adds.
        button->setCheckable(true);
        button->setFlat(true);
        row->addWidget(button);
    }
}

void CKSAudioEditPanel::Form::buildBasePage()
{
    // Has no parent until addWidget at the end of the method hands it to the stack.
    page_base = new QWidget;
    page_base->setObjectName("page_base");
    auto* column = new QVBoxLayout(page_base);
    column->setSpacing(15);
    column->setContentsMargins(15, 10, 15, 0);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(15);

    slider_volum = new CKSSlider;
    slider_volum->setObjectName("slider_volum");
    spinBox_volum = new CKSSpinBox;
    spinBox_volum->setObjectName("spinBox_volum");
    spinBox_volum->setMinimumSize(70, 20);
    slider_fadeIn = new CKSDoubleSlider(page_base);
    slider_fadeIn->setObjectName("slider_fadeIn");
    slider_fadeOut = new CKSDoubleSlider(page_base);
    slider_fadeOut->setObjectName("slider_fadeOut");
    // Column 0 holds the captions and column 1 the controls, so the three rows line up even though
    // the first control is a frame.
    grid->addWidget(new QLabel(tr("Volum"), page_base), 0, 0);
    grid->addWidget(sliderFrame(page_base, "frame_volum", slider_volum, spinBox_volum), 0, 1);
    grid->addWidget(new QLabel(tr("FadeIn"), page_base), 1, 0);
    grid->addWidget(slider_fadeIn, 1, 1);
    grid->addWidget(new QLabel(tr("FadeOut"), page_base), 2, 0);
    grid->addWidget(slider_fadeOut, 2, 1);
    column->addLayout(grid);

    label_voiceText = new QLabel(tr("Voice"), page_base);
    label_voiceText->setObjectName("label_voiceText");
    listWidget_Voice = new CKSListWidget(page_base);
    listWidget_Voice->setObjectName("listWidget_Voice");
    listWidget_Voice->setMinimumHeight(200);
    column->addWidget(label_voiceText);
    column->addWidget(listWidget_Voice);
    // Takes up the free height, so the rows stay at the top when setClip hides the voice list.
    column->addStretch();
    stackedWidget->addWidget(page_base);
}

void CKSAudioEditPanel::Form::buildSpeedPage()
{
    page_speed = new QWidget;
    page_speed->setObjectName("page_speed");
    auto* outer = new QVBoxLayout(page_speed);
    setSideMargins(outer, 15, 15);
    auto* column = new QVBoxLayout;
    column->setSpacing(20);

    slider_multiple = new CKSSlider;
    slider_multiple->setObjectName("slider_multiple");
    spinBox_multiple = new CKSDoubleSpinBox;
    spinBox_multiple->setObjectName("spinBox_multiple");
    spinbox_time = new CKSDoubleSpinBox(page_speed);
    spinbox_time->setObjectName("spinbox_time");
    // One decimal is all these boxes hold: a time of 12.34 is kept as 12.3, so a value read back
    // can differ from the one set.
    for (CKSDoubleSpinBox* box : {spinBox_multiple, spinbox_time}) {
        box->setFixedSize(70, 20);
        box->setDecimals(1);
    }
    column->addWidget(new QLabel(tr("Times the speed"), page_speed));
    column->addWidget(sliderFrame(page_speed, "frame_speed", slider_multiple, spinBox_multiple));
    column->addWidget(new QLabel(tr("Custom time"), page_speed));

    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(15);
    auto* clipTimeText = new QLabel(tr("Clip time"), page_speed);
    clipTimeText->setMaximumSize(60, 20);
    // Starts empty; initSpeedPage and loadSpeedPage fill in a time in seconds.
    label_clipTime = new QLabel(page_speed);
    label_clipTime->setObjectName("label_clipTime");
    label_clipTime->setMaximumSize(40, 17);
    auto* arrow = new CKSSpeedArrowLabel(page_speed);
    arrow->setObjectName("label_timeSpeedicon");
    arrow->setMinimumWidth(10);
    arrow->setFixedHeight(9);
    auto* timesSpeed = new QLabel(tr("Times speed"), page_speed);
    timesSpeed->setObjectName("label_clipTime_2");
    timesSpeed->setMaximumSize(80, 17);
    // The order of this list is the order in the row. The casts give the braced list a single
    // element type.
    for (QWidget* widget : {static_cast<QWidget*>(clipTimeText), static_cast<QWidget*>(label_clipTime),
                            static_cast<QWidget*>(arrow), static_cast<QWidget*>(timesSpeed),
                            static_cast<QWidget*>(spinbox_time)})
        timeRow->addWidget(widget);
    column->addLayout(timeRow);

    auto* pitchRow = new QHBoxLayout;
    pitchRow->setSpacing(20);
    // Gets no text here and is made checkable in initSpeedPage; its picture depends on the
    // property showParaphonia sets.
    btn_paraphonia = new QPushButton(page_speed);
    btn_paraphonia->setObjectName("btn_paraphonia");
    pitchRow->addWidget(new QLabel(tr("Paraphonia"), page_speed));
    pitchRow->addWidget(btn_paraphonia);
    pitchRow->addStretch();
    column->addLayout(pitchRow);

    outer->addLayout(column);
    // Expanding lets the spacer take the spare height and keep the controls at the top; 180 is its
    // preferred height, which it may fall below.
    outer->addSpacerItem(new QSpacerItem(0, 180, QSizePolicy::Minimum, QSizePolicy::Expanding));
    stackedWidget->addWidget(page_speed);
}

void CKSAudioEditPanel::Form::buildBottomBar(CKSAudioEditPanel* panel)
{
    widget_bottonBtns = new QWidget(panel);
    widget_bottonBtns->setObjectName("widget_bottonBtns");
    widget_bottonBtns->setFixedHeight(44);
    auto* row = new QHBoxLayout(widget_bottonBtns);
    // Passes the row's own left margin back in, so that only the right one changes.
    setSideMargins(row, row->contentsMargins().left(), 15);
    // Pushes the two buttons to the end of the row.
    row->addStretch();
    btn_reSet = new QPushButton(tr("Reset"), widget_bottonBtns);
    btn_reSet->setObjectName("btn_reSet");
    btn_apply = new QPushButton(tr("Apply"), widget_bottonBtns);
    btn_apply->setObjectName("btn_apply");
    for (QPushButton* button : {btn_reSet, btn_apply}) {
        button->setMinimumSize(90, 28);
        row->addWidget(button);
    }
}
