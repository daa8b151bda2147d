// The Animation page of the sticker edit panel: the in, out and loop
// animation packages of the sticker and how long each lasts.
#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/online/KSEffectListWidget.h"
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/caption/KSCaptionPackageLists.h"
#include "app/panels/sticker/KSStickerEditPanelForm.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTrackSticker.h"

#include <QButtonGroup>
#include <QDebug>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The material centre's numbers of the sticker animations: type 4,
// category 20000, and the kind 1 (in), 2 (out) or 3 (loop).
constexpr int32_t kStickerAnimationType = 4;
constexpr int32_t kStickerAnimationCategory = 20000;

// What differs between the three animations when a package is listed, installed or fails to apply.
// The table below is indexed with int(AnimationKind), so its rows must keep the order of that
// enum.
struct SKSStickerAnimationKind {
    int32_t materialKind;
    // The engine's asset type of the package.
    int assetType;
    // Start of the log line; the package's path is appended.
    const char* failure;
};

// By the panel's animation kind: in, out, loop.
const SKSStickerAnimationKind kStickerAnimationKinds[] = {
    {1, 17, "applyStickerInAnimation failed srcPath: "},
    {2, 18, "applyStickerOutAnimation failed srcPath: "},
    {3, 16, "applyStickerPeriodAnimation failed srcPath: "},
};

} // namespace

// Runs once, from the first setSticker. The three lists must exist before the closing click, whose
// handler loads the In list.
void CKSStickerEditPanel::initAnimationLists()
{
    auto makeList = [this](AnimationKind kind, QWidget* page) {
        auto* list = new CKSEffectListWidget(
            SKSMaterialCategory{kStickerAnimationType, kStickerAnimationCategory,
                                kStickerAnimationKinds[int(kind)].materialKind},
            this, false, true);
        // The page must already have a layout from the form; the list is added to it.
        page->layout()->addWidget(list);
        connect(list, &CKSEffectListWidget::signalAddCancelEffect, this,
                &CKSStickerEditPanel::onApplyCaption);
        return list;
    };
    m_animInList = makeList(AnimationKind::In, form->pageAnimation_In);
    m_animOutList = makeList(AnimationKind::Out, form->pageAnimation_Out);
    m_animLoopList = makeList(AnimationKind::Loop, form->pageAnimation_Loop);
    connect(form->slider_animationTime, &CKSDoubleSlider::valueChanged, this,
            &CKSStickerEditPanel::onSliderAnimationTime);
    // The slider takes its own mouse releases, so they never reach the
    // panel's event filter.
    connect(form->slider_animationTime, &CKSDoubleSlider::sliderMouseRelease, this,
            &CKSStickerEditPanel::onSliderMouseRelease);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QPushButton* button :
         {form->btnAnimation_In, form->btnAnimation_Out, form->btnAnimation_Loop})
        group->addButton(button);
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSStickerEditPanel::on_animationBtnClicked);
    // Selects the In page through the normal handler. Its refreshAnimation call returns at once,
    // as m_initialised is still false; setSticker refreshes the page afterwards.
    form->btnAnimation_In->click();
}

// The array follows the order of AnimationKind, and its entries are null until initAnimationLists
// has run.
CKSEffectListWidget* CKSStickerEditPanel::animationList(AnimationKind kind) const
{
    CKSEffectListWidget* const lists[] = {m_animInList, m_animOutList, m_animLoopList};
    return lists[int(kind)];
}

// Derives the kind from the visible page, so no separate field has to be kept in step with the
// stack. The position in the array becomes the enum value: the loop page is found at 2, which is
// Loop. One of the three pages has to be current, since a miss would give 3, which is no kind.
CKSStickerEditPanel::AnimationKind CKSStickerEditPanel::currentAnimationKind() const
{
    // By kind: in, out, loop.
    const QWidget* const pages[] = {form->pageAnimation_In, form->pageAnimation_Out,
                                    form->pageAnimation_Loop};
    const QWidget* shown = form->stackedWidget_Animation->currentWidget();
    return AnimationKind(std::find(std::begin(pages), std::end(pages), shown) - std::begin(pages));
}

void CKSStickerEditPanel::on_animationBtnClicked(QAbstractButton* btn)
{
    AnimationKind kind = AnimationKind::In;
    QWidget* page = form->pageAnimation_In;
    if (btn == form->btnAnimation_Out) {
        kind = AnimationKind::Out;
        page = form->pageAnimation_Out;
    }
    else if (btn == form->btnAnimation_Loop) {
        kind = AnimationKind::Loop;
        page = form->pageAnimation_Loop;
    }
    else if (btn != form->btnAnimation_In) {
        // A button outside the three leaves the page and its list as they are.
        return;
    }
    // The page has to change before refreshAnimation, which asks currentAnimationKind and so reads
    // the visible page.
    form->stackedWidget_Animation->setCurrentWidget(page);
    loadListFirstPage(animationList(kind));
    refreshAnimation();
}

// Shows the sticker's state for the visible kind only; the other two are read when their button is
// clicked. Nothing is written to the sticker.
void CKSStickerEditPanel::refreshAnimation()
{
    if (!isStickerValid())
        return;
    // Hidden first, so the time row stays away unless the package is found among the tiles below.
    form->widget_animationTime->hide();
    form->slider_animationTime->setRange(0, 3);
    const AnimationKind kind = currentAnimationKind();
    int milliseconds = 0;
    QString packageId;
    switch (kind) {
    case AnimationKind::In:
        milliseconds = m_sticker->getAnimatedStickerInAnimationDuration();
        packageId = m_sticker->getAnimatedStickerInAnimationPackageId();
        break;
    case AnimationKind::Out:
        milliseconds = m_sticker->getAnimatedStickerOutAnimationDuration();
        packageId = m_sticker->getAnimatedStickerOutAnimationPackageId();
        break;
    case AnimationKind::Loop:
        milliseconds = m_sticker->getAnimatedStickerAnimationPeriod();
        packageId = m_sticker->getAnimatedStickerAnimationPackageId();
        break;
    }
    // The selection is the left operand so that it also runs for an empty id, when the sticker has
    // no animation of this kind. The time row needs both a matching tile and a real package.
    if (selectPackageTile(animationList(kind), packageId) && !packageId.isEmpty())
        form->widget_animationTime->show();
    // Showing a duration must not write the slider's rounding back.
    KSChangeWithoutHandler(form->slider_animationTime, &CKSDoubleSlider::valueChanged, this,
                           &CKSStickerEditPanel::onSliderAnimationTime,
                           [&] { form->slider_animationTime->setValue(milliseconds / 1000.0); });
}

// The kind comes from the list that sent the signal, not from the visible page. The package is
// installed first, and the id that returns is what the sticker is given; the file path serves only
// for installing and logging.
void CKSStickerEditPanel::onApplyCaption(SKSAssetItemInfo info)
{
    if (!isStickerValid())
        return;
    AnimationKind kind = AnimationKind::In;
    if (sender() == m_animOutList)
        kind = AnimationKind::Out;
    else if (sender() == m_animLoopList)
        kind = AnimationKind::Loop;
    else if (sender() != m_animInList)
        return;
    const SKSStickerAnimationKind what = kStickerAnimationKinds[int(kind)];
    const bool removes = info.itemType == KSItemNone;
    // An empty id has two sources, the "none" tile and a failed install. The removes flag is what
    // tells them apart.
    const QString id =
        removes
            ? QString()
            : CKSEngineManager::getInstance()->installAssetPackage(info.filePath, what.assetType);
    // Only "none" takes the animation away; a package that does not
    // install leaves it as it is.
    if (!removes && id.isEmpty()) {
        qDebug().noquote() << "sticker animation package could not be installed:" << info.filePath;
        return;
    }
    bool applied = false;
    switch (kind) {
    case AnimationKind::In:
        applied = m_sticker->applyAnimatedStickerInAnimation(id);
        break;
    case AnimationKind::Out:
        applied = m_sticker->applyAnimatedStickerOutAnimation(id);
        break;
    case AnimationKind::Loop:
        applied = m_sticker->applyAnimatedStickerAnimation(id);
        break;
    }
    // A refused change leaves the time row alone and emits nothing, so listeners hear only of
    // animations that were really applied or removed.
    if (!applied) {
        qDebug().noquote() << what.failure << info.filePath;
        return;
    }
    // A removed animation has no duration to set, so its row disappears with it.
    form->widget_animationTime->setVisible(!removes);
    emit signalStickterAnimationChange(m_sticker, EffectSticker);
}

// Writes the duration of the kind whose page is visible. It runs for each change of the slider and
// only announces the change; the undo step is asked for on release, through onSliderMouseRelease
// and the slider's tag.
void CKSStickerEditPanel::onSliderAnimationTime(double value)
{
    if (!isStickerValid())
        return;
    // Rounded, so that 2.01 s is 2010 ms and not the 2009 of a truncation.
    const int milliseconds = int(std::lround(value * 1000));
    // Loop stores a period where In and Out store a duration; all three take milliseconds, so 1.5
    // on the slider is passed as 1500.
    switch (currentAnimationKind()) {
    case AnimationKind::In:
        m_sticker->setAnimatedStickerInAnimationDuration(milliseconds);
        break;
    case AnimationKind::Out:
        m_sticker->setAnimatedStickerOutAnimationDuration(milliseconds);
        break;
    case AnimationKind::Loop:
        m_sticker->setAnimatedStickerAnimationPeriod(milliseconds);
        break;
    }
    emit signalStickterAnimationChange(m_sticker, EffectSticker);
}
