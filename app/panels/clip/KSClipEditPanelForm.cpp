/*
 * Builds the widget tree of the clip edit panel and keeps the widgets in Form's members, through
 * which the panel's other methods reach them. A fixed title stands above a scroll area whose stack
 * holds the frame, audio, speed, animation and adjust pages; the frame and animation pages carry
 * button rows and stacks of their own. Pages are created without a parent and adopted when a stack
 * takes them, so each must be built before it is added. No signal is connected and no tile list
 * filled here, which leaves that to the panel once build has run.
 */
#include "app/panels/clip/KSClipEditPanelForm.h"

#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The translation context of the texts built here. It has to equal the context given to
// QT_TRANSLATE_NOOP further down, or the combo box entries would not be found.
const char* const kContext = "CKSClipEditPanel";

// Looks the text up at the moment of the call, so a widget shows the language that was active when
// the form was built.
QString text(const char* source)
{
    return QCoreApplication::translate(kContext, source);
}

// Returns the widget with its own type, so that creating, naming and storing it in a typed member
// fit in one expression. Style sheets, findChild and Qt's connectSlotsByName go by these object
// names, so renaming one can break code that does not mention the member.
template <typename Widget>
Widget* clipNamed(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

QFrame* clipSeparator(QWidget* parent, const char* name)
{
    auto* line = clipNamed(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A row of flat checkable buttons without spacing, as the sub-page tabs are.
QHBoxLayout* pageButtonRow(std::initializer_list<QPushButton*> buttons)
{
    // The row has no parent yet; it gets its owner when the caller adds it to the page's column.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(15, 0, 15, 0);
    for (QPushButton* button : buttons) {
        button->setFlat(true);
        button->setCheckable(true);
        row->addWidget(button);
    }
    return row;
}

// A bottom bar of 44 px with its buttons at the right.
QWidget* bottomBar(QWidget* parent, const char* name, std::initializer_list<QPushButton*> buttons)
{
    auto* bar = clipNamed(new QWidget(parent), name);
    bar->setFixedHeight(44);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(15, 0, 15, 0);
    // The stretch comes before the buttons and takes the free width, which pushes them to the
    // right.
    row->addStretch();
    for (QPushButton* button : buttons) {
        // The callers create these buttons without a parent; from here on the bar owns them.
        button->setParent(bar);
        button->setMinimumSize(90, 28);
        row->addWidget(button);
    }
    return bar;
}

// Fills the page with one list. The page must not have a layout yet, because Qt refuses a second
// one on the same widget.
QListWidget* iconList(QWidget* page, const char* name)
{
    auto* list = clipNamed(new QListWidget(page), name);
    // The grid wraps to the panel's width instead of widening it.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    return list;
}

} // namespace

// Creates the widgets and stores them in the members, which the panel's other methods use without
// checking. It therefore has to run before them, and once per panel.
void CKSClipEditPanel::Form::build(CKSClipEditPanel* panel)
{
    // A name the owner has already given to the panel is kept.
    if (panel->objectName().isEmpty())
        panel->setObjectName("CKSClipEditPanel");
    panel->setWindowTitle(text("Frame"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);

    // The title sits in the grid beside the scroll area, not inside it, so it stays in place while
    // a page scrolls.
    widgetTitleClipEdit = clipNamed(new QWidget(panel), "widgetTitleClipEdit");
    widgetTitleClipEdit->setFixedHeight(40);
    grid->addWidget(widgetTitleClipEdit, 0, 0);

    scrollArea = clipNamed(new QScrollArea(panel), "scrollArea");
    // Lets the container follow the size of the viewport. With the horizontal bar switched off,
    // content wider than the panel could not be scrolled into view.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget_container = clipNamed(new QWidget, "widget_container");
    auto* containerLayout = new QVBoxLayout(widget_container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidget = clipNamed(new QStackedWidget(widget_container), "stackedWidget");
    containerLayout->addWidget(stackedWidget);
    // The scroll area takes ownership of the container here. Its layout is already in place, as Qt
    // asks for when a widget is handed to a scroll area.
    scrollArea->setWidget(widget_container);
    grid->addWidget(scrollArea, 1, 0);

    buildFramePage();
    // Audio, speed and adjust are complete panels with code of their own; here they are just pages
    // of the stack.
    pageAudio = clipNamed(new CKSAudioEditPanel, "pageAudio");
    pageSpeed = clipNamed(new CKSSpeedEditPanel, "pageSpeed");
    pageAdjust = clipNamed(new CKSAdjustEditPanel, "pageAdjust");
    buildAnimationPage();
    // The order fixes the indexes: 0 frame, 1 audio, 2 speed, 3 animation, 4 adjust. The start
    // page below is chosen by index, so a page inserted in front would change it.
    stackedWidget->addWidget(pageFrame);
    stackedWidget->addWidget(pageAudio);
    stackedWidget->addWidget(pageSpeed);
    stackedWidget->addWidget(pageAnimation);
    stackedWidget->addWidget(pageAdjust);

    stackedWidget->setCurrentIndex(0);
    stackedWidget_frame->setCurrentIndex(0);
    // Index 1 is page_bkColor in the order in which buildBackgroundPage adds the pages. From the
    // first call of showBackgroundType on, the page follows the clip's background type.
    stackedWidget_Bk->setCurrentIndex(1);
    stackedWidget_Animation->setCurrentIndex(0);
}

void CKSClipEditPanel::Form::buildFramePage()
{
    pageFrame = clipNamed(new QWidget, "pageFrame");
    auto* column = new QVBoxLayout(pageFrame);
    column->setContentsMargins(0, 0, 0, 0);
    btn_FrameBase = clipNamed(new QPushButton(text("Base"), pageFrame), "btn_FrameBase");
    btn_FrameMask = clipNamed(new QPushButton(text("Mask"), pageFrame), "btn_FrameMask");
    btn_FrameBackgound =
        clipNamed(new QPushButton(text("Background"), pageFrame), "btn_FrameBackgound");
    // The buttons stand in the same order as the pages added to stackedWidget_frame below: base,
    // mask, background.
    column->addLayout(pageButtonRow({btn_FrameBase, btn_FrameMask, btn_FrameBackgound}));

    stackedWidget_frame = clipNamed(new QStackedWidget(pageFrame), "stackedWidget_frame");
    buildBasePage();
    pageFrame_Mask = clipNamed(new QWidget, "pageFrame_Mask");
    // The list starts empty, and iconList also gives the mask page its layout.
    listWidget_Mask = iconList(pageFrame_Mask, "listWidget_Mask");
    buildBackgroundPage();
    stackedWidget_frame->addWidget(pageFrame_Base);
    stackedWidget_frame->addWidget(pageFrame_Mask);
    stackedWidget_frame->addWidget(pageFrame_Background);
    column->addWidget(stackedWidget_frame);
}

void CKSClipEditPanel::Form::buildBasePage()
{
    pageFrame_Base = clipNamed(new QWidget, "pageFrame_Base");
    QWidget* page = pageFrame_Base;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(15, 10, 15, 0);
    column->setSpacing(15);

    // The filter's and the effect's rows: a name with its delete button.
    auto nameRow = [page](const char* widgetName, const char* labelName, const char* buttonName,
                          QLabel** label, QPushButton** button) {
        // The container is returned for the grid, while label and button go out through the two
        // pointers into Form's members. Being one widget, the name and its delete button can be
        // shown or hidden together.
        auto* widget = clipNamed(new QWidget(page), widgetName);
        auto* row = new QHBoxLayout(widget);
        row->setContentsMargins(0, 0, 0, 0);
        *label = clipNamed(new QLabel(widget), labelName);
        *button = clipNamed(new QPushButton(widget), buttonName);
        (*button)->setMaximumSize(15, 15);
        row->addWidget(*label);
        row->addWidget(*button);
        // Takes the rest of the width, so the delete button stays right behind the name.
        row->addStretch();
        return widget;
    };
    auto* fxGrid = new QGridLayout;
    label_filternametext = clipNamed(new QLabel(text("Filter Name"), page), "label_filternametext");
    widget_Filter = nameRow("widget_Filter", "lable_filterName", "btnFilterDelete",
                            &lable_filterName, &btnFilterDelete);
    label_filterStrengthtext =
        clipNamed(new QLabel(text("Filter Strength"), page), "label_filterStrengthtext");
    slider_filterStrength = clipNamed(new CKSDoubleSlider(page), "slider_filterStrength");
    label_effecttext = clipNamed(new QLabel(text("Effect Name"), page), "label_effecttext");
    widget_effect = nameRow("widget_effect", "label_effectName", "btnEffectDelete",
                            &label_effectName, &btnEffectDelete);
    // Captions stand in column 0 and their controls in column 1, so the three rows line up.
    fxGrid->addWidget(label_filternametext, 0, 0);
    fxGrid->addWidget(widget_Filter, 0, 1);
    fxGrid->addWidget(label_filterStrengthtext, 1, 0);
    fxGrid->addWidget(slider_filterStrength, 1, 1);
    fxGrid->addWidget(label_effecttext, 2, 0);
    fxGrid->addWidget(widget_effect, 2, 1);
    column->addLayout(fxGrid);
    line_top = clipSeparator(page, "line_top");
    line_top->setStyleSheet("color: #707070");
    column->addWidget(line_top);

    auto* valueGrid = new QGridLayout;
    valueGrid->setVerticalSpacing(15);
    // The sliders of this page get no range or value here; they keep the defaults of
    // CKSDoubleSlider until the panel sets its own.
    slider_opacity = clipNamed(new CKSDoubleSlider(page), "slider_opacity");
    label_2 = clipNamed(new QLabel(text("Strength"), page), "label_2");
    slider_strength = clipNamed(new CKSDoubleSlider(page), "slider_strength");
    label_3 = clipNamed(new QLabel(text("FaceSize"), page), "label_3");
    slider_facesize = clipNamed(new CKSDoubleSlider(page), "slider_facesize");
    // This caption is not kept in a member. It belongs to the page and can be reached by its
    // object name "label".
    valueGrid->addWidget(clipNamed(new QLabel(text("Opacity"), page), "label"), 0, 0);
    valueGrid->addWidget(slider_opacity, 0, 1);
    valueGrid->addWidget(label_2, 1, 0);
    valueGrid->addWidget(slider_strength, 1, 1);
    valueGrid->addWidget(label_3, 2, 0);
    valueGrid->addWidget(slider_facesize, 2, 1);
    column->addLayout(valueGrid);
    line_2 = clipSeparator(page, "line_2");
    column->addWidget(line_2);

    column->addWidget(clipNamed(new QLabel(text("Position"), page), "label_6"));
    auto* positionRow = new QHBoxLayout;
    spinbos_X = clipNamed(new CKSDoubleSpinBox(page), "spinbos_X");
    spinbox_Y = clipNamed(new CKSDoubleSpinBox(page), "spinbox_Y");
    positionRow->addWidget(clipNamed(new QLabel(text("X"), page), "label_7"));
    positionRow->addWidget(spinbos_X);
    positionRow->addWidget(clipNamed(new QLabel(text("Y"), page), "label_8"));
    positionRow->addWidget(spinbox_Y);
    column->addLayout(positionRow);

    auto* transformGrid = new QGridLayout;
    slider_rotation = clipNamed(new CKSDoubleSlider(page), "slider_rotation");
    slider_zoom = clipNamed(new CKSDoubleSlider(page), "slider_zoom");
    transformGrid->addWidget(clipNamed(new QLabel(text("Rotation"), page), "label_5"), 0, 0);
    transformGrid->addWidget(slider_rotation, 0, 1);
    transformGrid->addWidget(clipNamed(new QLabel(text("Zoom"), page), "label_4"), 1, 0);
    transformGrid->addWidget(slider_zoom, 1, 1);
    column->addLayout(transformGrid);
    // Takes up spare height, so that the rows stay together at the top and the button bar at the
    // bottom.
    column->addStretch();

    // Created without a parent on purpose of the next call: bottomBar moves both buttons into the
    // bar.
    btn_reset = clipNamed(new QPushButton(text("Reset")), "btn_reset");
    btn_apply = clipNamed(new QPushButton(text("Apply")), "btn_apply");
    widget_bottonBtns = bottomBar(page, "widget_bottonBtns", {btn_reset, btn_apply});
    column->addWidget(widget_bottonBtns);
}

void CKSClipEditPanel::Form::buildBackgroundPage()
{
    pageFrame_Background = clipNamed(new QWidget, "pageFrame_Background");
    QWidget* page = pageFrame_Background;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(15, 10, 15, 0);
    auto* typeLabel = clipNamed(new QLabel(text("BackgroundType"), page), "label_9");
    typeLabel->setWordWrap(false);
    column->addWidget(typeLabel);
    comboBox_backgroundType = clipNamed(new QComboBox(page), "comboBox_backgroundType");
    // The order is that of BackgroundType, because the handlers compare the combo box index with
    // those values. QT_TRANSLATE_NOOP just marks the word for the translation tools; text()
    // translates it when the entry is added. The first entry makes index 0 current and emits
    // currentIndexChanged, which a connection made after build does not see.
    for (const char* type : {QT_TRANSLATE_NOOP("CKSClipEditPanel", "null"),
                             QT_TRANSLATE_NOOP("CKSClipEditPanel", "color"),
                             QT_TRANSLATE_NOOP("CKSClipEditPanel", "blur"),
                             QT_TRANSLATE_NOOP("CKSClipEditPanel", "style")})
        comboBox_backgroundType->addItem(text(type));
    column->addWidget(comboBox_backgroundType);

    stackedWidget_Bk = clipNamed(new QStackedWidget(page), "stackedWidget_Bk");
    page_null = clipNamed(new QWidget, "page_null");
    page_bkColor = clipNamed(new QWidget, "page_bkColor");
    page_bkStyle = clipNamed(new QWidget, "page_bkStyle");
    page_bkBlur = clipNamed(new QWidget, "page_bkBlur");
    listWidget_bkColor = iconList(page_bkColor, "listWidget_bkColor");
    listWidget_bkStyle = iconList(page_bkStyle, "listWidget_bkStyle");
    listWidget_bkBlur = iconList(page_bkBlur, "listWidget_bkBlur");
    // The stack's order is null, color, style, blur, while the combo box has blur before style. An
    // index of one is therefore not valid for the other, and showBackgroundType switches by page
    // pointer instead.
    for (QWidget* bkPage : {page_null, page_bkColor, page_bkStyle, page_bkBlur})
        stackedWidget_Bk->addWidget(bkPage);
    stackedWidget_Bk->setMinimumHeight(300);
    // The stretch factor gives spare height to the tile pages, which never get less than the 300
    // px set above.
    column->addWidget(stackedWidget_Bk, 1);

    // Uses the same source text as btn_apply on the base page, so both share one translation. This
    // one applies the background to the other clips.
    btn_applyall_bk = clipNamed(new QPushButton(text("Apply")), "btn_applyall_bk");
    widget_bottonBtns2 = bottomBar(page, "widget_bottonBtns2", {btn_applyall_bk});
    column->addWidget(widget_bottonBtns2);
}

void CKSClipEditPanel::Form::buildAnimationPage()
{
    pageAnimation = clipNamed(new QWidget, "pageAnimation");
    auto* column = new QVBoxLayout(pageAnimation);
    column->setContentsMargins(0, 0, 0, 0);
    btnAnimation_In =
        clipNamed(new QPushButton(text("AnimationIn"), pageAnimation), "btnAnimation_In");
    btnAnimation_Out =
        clipNamed(new QPushButton(text("AnimationOut"), pageAnimation), "btnAnimation_Out");
    btnAnimation_Compound = clipNamed(new QPushButton(text("AnimationCompound"), pageAnimation),
                                      "btnAnimation_Compound");
    // The buttons run in, out, compound, but the stack below is filled in, compound, out. Button
    // and page indexes do not match, so the panel pairs them by pointer in on_animationBtnClicked
    // and currentAnimationKind.
    column->addLayout(pageButtonRow({btnAnimation_In, btnAnimation_Out, btnAnimation_Compound}));

    stackedWidget_Animation =
        clipNamed(new QStackedWidget(pageAnimation), "stackedWidget_Animation");
    stackedWidget_Animation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pageAnimation_In = clipNamed(new QWidget, "pageAnimation_In");
    pageAnimation_Compound = clipNamed(new QWidget, "pageAnimation_Compound");
    pageAnimation_Out = clipNamed(new QWidget, "pageAnimation_Out");
    for (QWidget* page : {pageAnimation_In, pageAnimation_Compound, pageAnimation_Out}) {
        // initAnimationLists adds its effect list through page->layout(), so a page without this
        // layout would hand it a null pointer.
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(15, 0, 15, 0);
        stackedWidget_Animation->addWidget(page);
    }
    column->addWidget(stackedWidget_Animation, 1);

    // The duration row lies below the stack and not on its pages, so one slider serves the three
    // kinds. That is why refreshAnimation has to set its range and value again after a switch, and
    // can hide the row when there is nothing to time.
    widget_animationTime = clipNamed(new QWidget(pageAnimation), "widget_animationTime");
    widget_animationTime->setFixedHeight(44);
    auto* timeRow = new QHBoxLayout(widget_animationTime);
    timeRow->setContentsMargins(15, 0, 15, 0);
    timeRow->addWidget(clipNamed(new QLabel(text("Duration"), widget_animationTime), "label_19"));
    slider_animationTime =
        clipNamed(new CKSDoubleSlider(widget_animationTime), "slider_animationTime");
    // The slider shows seconds, and the panel multiplies by 1000000 before it writes a span to the
    // positioner.
    slider_animationTime->setSuffix("s");
    timeRow->addWidget(slider_animationTime);
    column->addWidget(widget_animationTime);
}
