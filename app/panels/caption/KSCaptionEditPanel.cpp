/*
 * Runs the caption panel: two title tabs, three lists of animation packages and a duration slider,
 * all acting on the caption in m_caption. The first setCaption() creates the title, the lists and
 * the connections; later calls only refresh. A picked tile passes canAnimate(), the package
 * installation and the caption's apply call before finishAnimationPick() announces it. The slider
 * writes to the caption while it moves and asks for a save on release. Which animation is meant is
 * read from the visible sub-page, so the refresh and the slider code share that stack as their
 * state.
 */
#include "app/panels/caption/KSCaptionEditPanel.h"

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/online/KSEffectListWidget.h"
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/panels/caption/KSCaptionEditPanelForm.h"
#include "app/panels/caption/KSCaptionPackageLists.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTrackCaption.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>

namespace {

const char* const kPanelCaptionChange = "caption change";
// Asset types for installAssetPackage(). They are a different set from the 3, 4 and 5 that
// initialiseOnce() gives to createCaptionPickList(), and the two cannot be exchanged.
constexpr int kLoopAnimationAsset = 10;
constexpr int kInAnimationAsset = 11;
constexpr int kOutAnimationAsset = 12;

// The package of a picked tile: the empty id for "none"; for any other
// tile the installed id, or empty (logged) when it does not install.
bool installPickedPackage(const SKSAssetItemInfo& info, int assetType, const char* operation,
                          QString* packageId)
{
    // packageId is not written here, so the caller must pass in an empty string. True with an
    // empty id means "none" and false means failure, which is why callers test the result and not
    // the id.
    if (info.itemType == KSItemNone)
        return true;
    *packageId = CKSEngineManager::getInstance()->installAssetPackage(info.filePath, assetType);
    if (!packageId->isEmpty())
        return true;
    qDebug() << operation << "failed srcPath: " << info.filePath;
    return false;
}

} // namespace

// Only the widgets are made here; the lists and connections wait for initialiseOnce().
CKSCaptionEditPanel::CKSCaptionEditPanel(QWidget* parent) : QFrame(parent), form(new Form)
{
    form->build(this);
}

CKSCaptionEditPanel::~CKSCaptionEditPanel()
{
    // Frees just the struct of pointers. The widgets are children of this panel and are destroyed
    // afterwards by the base class.
    delete form;
}

CKSCaptionEditPage* CKSCaptionEditPanel::captionEditPage() const
{
    return form->editPage;
}

// m_caption is set before the refresh, which reads it. A null caption still triggers the one-time
// setup, after which the refresh returns early.
void CKSCaptionEditPanel::setCaption(CKSTrackCaption* caption)
{
    m_caption = caption;
    refreshAnimationPage();
    form->editPage->setCaption(caption);
}

// The tiles and the slider keep their last state; the handlers that would edit a caption test
// m_caption first.
void CKSCaptionEditPanel::clearCaption()
{
    m_caption = nullptr;
    form->editPage->clearCaption();
}

void CKSCaptionEditPanel::initialiseOnce()
{
    // This already clicks the Edit tab while the lists are still null. That works because the edit
    // branch of on_btnClicked() touches no list.
    buildTitle();
    m_inList = createCaptionPickList(3, true, form->pageAnimation_In, form->inLayout);
    m_outList = createCaptionPickList(4, true, form->pageAnimation_Out, form->outLayout);
    m_loopList = createCaptionPickList(5, true, form->pageAnimation_Loop, form->loopLayout);
    connect(m_inList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSCaptionEditPanel::onApplyInAnimation);
    connect(m_outList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSCaptionEditPanel::onApplyOutAnimation);
    connect(m_loopList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSCaptionEditPanel::onApplyLoopAnimation);
    connect(form->slider_animationTime, &CKSDoubleSlider::valueChanged, this,
            &CKSCaptionEditPanel::onSliderAnimationTime);
    connect(form->slider_animationTime, &CKSDoubleSlider::sliderMouseRelease, this,
            &CKSCaptionEditPanel::onSliderAnimationTimeReleased);
    connect(form->animationGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked),
            this, &CKSCaptionEditPanel::on_animationBtnClicked);
    // Set last, so that canAnimate() and onSliderAnimationTime() refuse to act on a signal that
    // arrives during the setup.
    m_initialised = true;
}

void CKSCaptionEditPanel::buildTitle()
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto* row = new QHBoxLayout(form->widget_title);
    row->setSpacing(6);
    row->setContentsMargins(6, 0, 0, 0);
    auto makeTab = [&](const QString& text) {
        auto* button = new QToolButton(form->widget_title);
        button->setObjectName("btn_12px");
        button->setText(text);
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button);
        return button;
    };
    m_btnEdit = makeTab(tr("Edit"));
    m_btnAnimation = makeTab(tr("Animation"));
    row->addStretch();
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSCaptionEditPanel::on_btnClicked);
    // A real click and not setChecked(), since buttonClicked is emitted only for clicks. It checks
    // the tab and runs on_btnClicked(), which moves the stack from the animation page, where
    // build() left it, to the edit page. The connection above must therefore exist already.
    m_btnEdit->click();
}

CKSCaptionEditPanel::AnimationPage CKSCaptionEditPanel::currentAnimationPage() const
{
    const QWidget* page = form->stackedWidget_Animation->currentWidget();
    if (page == form->pageAnimation_In)
        return InPage;
    if (page == form->pageAnimation_Out)
        return OutPage;
    if (page == form->pageAnimation_Loop)
        return LoopPage;
    return NoPage;
}

// Brings the tile selection, the duration row and the slider in line with what the caption holds
// for the visible sub-page.
void CKSCaptionEditPanel::refreshAnimationPage()
{
    if (!m_initialised)
        initialiseOnce();
    if (!m_caption)
        return;
    // Hidden first and shown again below only when the caption has a package for this page.
    form->widget_animationTime->hide();
    form->slider_animationTime->setRange(0, 3);
    double seconds = 0.5;
    QString packageId;
    CKSEffectListWidget* list = nullptr;
    switch (currentAnimationPage()) {
    case InPage:
        // The caption counts in milliseconds and the slider in seconds: 1500 becomes 1.5. Dividing
        // by 1000.0 keeps the fraction that an integer division would drop.
        seconds = m_caption->getCaptionInAnimationDuration() / 1000.0;
        packageId = m_caption->getCaptionInAnimationPackageId();
        list = m_inList;
        break;
    case OutPage:
        seconds = m_caption->getCaptionOutAnimationDuration() / 1000.0;
        packageId = m_caption->getCaptionOutAnimationPackageId();
        list = m_outList;
        break;
    case LoopPage:
        seconds = m_caption->getCaptionAnimationPeriod() / 1000.0;
        packageId = m_caption->getCaptionAnimationPackageId();
        list = m_loopList;
        break;
    case NoPage:
        break;
    }
    selectPackageTile(list, packageId);
    form->widget_animationTime->setVisible(!packageId.isEmpty());
    // The value comes from the caption, so the handler is kept out while it is set; otherwise
    // merely showing a duration would write it back and emit a change.
    KSChangeWithoutHandler(form->slider_animationTime, &CKSDoubleSlider::valueChanged, this,
                           &CKSCaptionEditPanel::onSliderAnimationTime,
                           [&] { form->slider_animationTime->setValue(seconds); });
}

void CKSCaptionEditPanel::on_btnClicked(QAbstractButton* btn)
{
    if (btn == m_btnEdit) {
        form->stackedWidget->setCurrentWidget(form->pageCaption_Edit);
    } else if (btn == m_btnAnimation) {
        form->stackedWidget->setCurrentWidget(form->pageCaption_Animation);
        // Only the entrance list is loaded here; the other two are loaded when their own buttons
        // are clicked.
        loadListFirstPage(m_inList);
        // Opening this tab goes back to the entrance page, whichever sub-page was open before.
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_In);
    }
}

// Each branch switches the sub-page before the refresh at the end, because currentAnimationPage()
// looks at the stack and would otherwise still report the old page.
void CKSCaptionEditPanel::on_animationBtnClicked(QAbstractButton* btn)
{
    auto showDuration = [&](int milliseconds) {
        KSChangeWithoutHandler(form->slider_animationTime, &CKSDoubleSlider::valueChanged, this,
                               &CKSCaptionEditPanel::onSliderAnimationTime,
                               [&] { form->slider_animationTime->setValue(milliseconds / 1000.0); });
    };
    if (btn == form->btnAnimation_In) {
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_In);
        // This has a lasting effect only without a caption, when the refresh returns early. With
        // one, the refresh decides anew from the package id.
        form->widget_animationTime->show();
        if (m_caption && m_initialised)
            showDuration(m_caption->getCaptionInAnimationDuration());
    } else if (btn == form->btnAnimation_Out) {
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_Out);
        loadListFirstPage(m_outList);
        if (m_caption && m_initialised)
            showDuration(m_caption->getCaptionOutAnimationDuration());
    } else if (btn == form->btnAnimation_Loop) {
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_Loop);
        // No showDuration() in this branch: the refresh below sets the slider from the caption's
        // animation period.
        loadListFirstPage(m_loopList);
    }
    refreshAnimationPage();
}

// m_caption is a QPointer, so the first test fails after the caption was destroyed as well as
// after clearCaption().
bool CKSCaptionEditPanel::canAnimate() const
{
    return m_caption && m_initialised && m_caption->isModular();
}

void CKSCaptionEditPanel::onApplyInAnimation(SKSAssetItemInfo info)
{
    QString packageId;
    // canAnimate() stands first, so that no package is installed when there is no caption to take
    // it.
    if (!canAnimate() ||
        !installPickedPackage(info, kInAnimationAsset, "applyCaptionInAnimation", &packageId))
        return;
    // The empty id of the "none" tile takes the same path as a real one. A failure returns before
    // the loop is removed, so the caption keeps its loop.
    if (!m_caption->applyCaptionInAnimation(packageId)) {
        qDebug() << "applyCaptionInAnimation failed srcPath: " << info.filePath;
        return;
    }
    // An entrance and a loop do not go together.
    m_caption->applyCaptionAnimation(QString());
    finishAnimationPick(info, CaptionAnimationIn);
}

// Same steps as for the entrance. The entrance itself is left alone, because entrance and exit can
// stand together.
void CKSCaptionEditPanel::onApplyOutAnimation(SKSAssetItemInfo info)
{
    QString packageId;
    if (!canAnimate() ||
        !installPickedPackage(info, kOutAnimationAsset, "applyCaptionOutAnimation", &packageId))
        return;
    if (!m_caption->applyCaptionOutAnimation(packageId)) {
        qDebug() << "applyCaptionOutAnimation failed srcPath: " << info.filePath;
        return;
    }
    m_caption->applyCaptionAnimation(QString());
    finishAnimationPick(info, CaptionAnimationOut);
}

void CKSCaptionEditPanel::onApplyLoopAnimation(SKSAssetItemInfo info)
{
    QString packageId;
    if (!canAnimate() ||
        !installPickedPackage(info, kLoopAnimationAsset, "applyCaptionAnimation", &packageId))
        return;
    // The loop has to be accepted first; if it is not, the entrance and exit stay as they were.
    if (!m_caption->applyCaptionAnimation(packageId)) {
        qDebug() << "applyCaptionAnimation failed srcPath: " << info.filePath;
        return;
    }
    // A loop replaces entrance and exit.
    m_caption->applyCaptionOutAnimation(QString());
    m_caption->applyCaptionInAnimation(QString());
    finishAnimationPick(info, CaptionAnimationLoop);
}

void CKSCaptionEditPanel::finishAnimationPick(const SKSAssetItemInfo& info, ANIMATIONTYPE type)
{
    const bool none = info.itemType == KSItemNone;
    form->widget_animationTime->setVisible(!none);
    // A pick is a finished step, so the change and the save go out together, unlike the slider,
    // which splits them between two handlers.
    emit signalCaptionAnimatioChange(m_caption, none ? AnimationNone : type);
    emit signalSaveCurrentOperator(kPanelCaptionChange);
}

void CKSCaptionEditPanel::onSliderAnimationTime(double value)
{
    if (!m_caption || !m_initialised)
        return;
    // Rounded, so that 2.01 s is 2010 ms and not the 2009 of a truncation.
    const int milliseconds = int(std::lround(value * 1000));
    // Stays AnimationNone only for NoPage; then no duration is written, yet the signal is still
    // emitted.
    ANIMATIONTYPE type = AnimationNone;
    switch (currentAnimationPage()) {
    case InPage:
        m_caption->setCaptionInAnimationDuration(milliseconds);
        type = CaptionAnimationIn;
        break;
    case OutPage:
        m_caption->setCaptionOutAnimationDuration(milliseconds);
        type = CaptionAnimationOut;
        break;
    case LoopPage:
        m_caption->setCaptionAnimationPeriod(milliseconds);
        type = CaptionAnimationLoop;
        break;
    case NoPage:
        break;
    }
    // One drag can bring many values, so the save is left to onSliderAnimationTimeReleased().
    emit signalCaptionAnimatioChange(m_caption, type);
}

void CKSCaptionEditPanel::onSliderAnimationTimeReleased()
{
    if (m_caption && currentAnimationPage() != NoPage)
        emit signalSaveCurrentOperator(kPanelCaptionChange);
}

#include "moc_KSCaptionEditPanel.cpp"
