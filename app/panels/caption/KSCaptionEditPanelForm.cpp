/*
 * Builds the widgets of the caption panel: a title strip above a stack with an edit page and an
 * animation page. The animation page holds three buttons, a stack of three list pages and a row
 * with the duration slider. The title strip and the list pages stay empty here, and the panel
 * fills them during its one-time setup through the pointers kept in the Form. All widgets hang
 * below the panel in the Qt parent tree, and no signals are connected.
 */
#include "app/panels/caption/KSCaptionEditPanelForm.h"

#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/player/controls/KSDoubleSlider.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

template <class Widget>
Widget* panelNamed(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// A sub-page whose list sits between margins of 15.
QWidget* captionListPage(QWidget* parent, const char* name, QHBoxLayout** holder)
{
    // The page's layout goes back through holder, so that the list can be added later without
    // looking the layout up.
    QWidget* page = panelNamed<QWidget>(parent, name);
    *holder = new QHBoxLayout(page);
    (*holder)->setContentsMargins(15, 0, 15, 0);
    return page;
}

} // namespace

void CKSCaptionEditPanel::Form::build(CKSCaptionEditPanel* panel)
{
    panel->setObjectName("CKSCaptionEditPanel");
    panel->resize(271, 541);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    // Gets no layout here, because buildTitle() installs one and a widget accepts only one.
    widget_title = panelNamed<QWidget>(panel, "widget_title");
    widget_title->setFixedHeight(40);
    auto* container = new QWidget(panel);
    auto* row = new QHBoxLayout(container);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    stackedWidget = panelNamed<QStackedWidget>(container, "stackedWidget");
    pageCaption_Edit = panelNamed<QWidget>(stackedWidget, "pageCaption_Edit");
    auto* editColumn = new QVBoxLayout(pageCaption_Edit);
    editColumn->setContentsMargins(0, 0, 0, 0);
    editPage = new CKSCaptionEditPage(pageCaption_Edit);
    editColumn->addWidget(editPage);
    stackedWidget->addWidget(pageCaption_Edit);
    // Needs the stack as a parent, so it runs after that is made, and it stores the page that the
    // next line adds.
    buildAnimationPage();
    stackedWidget->addWidget(pageCaption_Animation);
    // Index 1 is the animation page, as the edit page was added first. buildTitle() later clicks
    // the Edit tab, which switches to index 0.
    stackedWidget->setCurrentIndex(1);
    row->addWidget(stackedWidget);
    column->addWidget(widget_title);
    column->addWidget(container);
}

void CKSCaptionEditPanel::Form::buildAnimationPage()
{
    pageCaption_Animation = panelNamed<QWidget>(stackedWidget, "pageCaption_Animation");
    auto* column = new QVBoxLayout(pageCaption_Animation);
    column->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(15, 0, 15, 0);
    animationGroup = new QButtonGroup(pageCaption_Animation);
    animationGroup->setExclusive(true);
    // Pairs the address of a Form field with its object name; texts follows the same order. For i
    // = 2 the third text goes on the button named "btnAnimation_Loop", which is then stored in
    // btnAnimation_Loop.
    const QPair<QPushButton**, const char*> made[] = {{&btnAnimation_In, "btnAnimation_In"},
                                                      {&btnAnimation_Out, "btnAnimation_Out"},
                                                      {&btnAnimation_Loop, "btnAnimation_Loop"}};
    const QString texts[] = {CKSCaptionEditPanel::tr("AnimationIn"),
                             CKSCaptionEditPanel::tr("AnimationOut"),
                             CKSCaptionEditPanel::tr("AnimationLoop")};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = panelNamed<QPushButton>(pageCaption_Animation, made[i].second);
        button->setText(texts[i]);
        button->setCheckable(true);
        button->setFlat(true);
        animationGroup->addButton(button);
        buttons->addWidget(button);
        *made[i].first = button;
    }

    stackedWidget_Animation =
        panelNamed<QStackedWidget>(pageCaption_Animation, "stackedWidget_Animation");
    pageAnimation_In = captionListPage(stackedWidget_Animation, "pageAnimation_In", &inLayout);
    pageAnimation_Loop =
        captionListPage(stackedWidget_Animation, "pageAnimation_Loop", &loopLayout);
    pageAnimation_Out = captionListPage(stackedWidget_Animation, "pageAnimation_Out", &outLayout);
    // The pages are in 0, loop 1 and out 2, while the buttons run in, out, loop. A button's
    // position is thus no page index, and the panel switches by widget pointer instead.
    for (QWidget* page : {pageAnimation_In, pageAnimation_Loop, pageAnimation_Out})
        stackedWidget_Animation->addWidget(page);
    // Starts on the loop page, so currentAnimationPage() returns LoopPage until the Animation tab
    // or one of the three buttons is clicked.
    stackedWidget_Animation->setCurrentIndex(1);

    // The label and the slider share this parent, so hiding it removes the whole row.
    widget_animationTime = panelNamed<QWidget>(pageCaption_Animation, "widget_animationTime");
    widget_animationTime->setFixedHeight(44);
    auto* timeRow = new QHBoxLayout(widget_animationTime);
    timeRow->addWidget(new QLabel(CKSCaptionEditPanel::tr("AnimationTime"), widget_animationTime));
    // No range is set here; refreshAnimationPage() sets 0 to 3 seconds before it shows a value.
    slider_animationTime =
        panelNamed<CKSDoubleSlider>(widget_animationTime, "slider_animationTime");
    timeRow->addWidget(slider_animationTime);

    column->addLayout(buttons);
    column->addWidget(stackedWidget_Animation);
    column->addWidget(widget_animationTime);
}
