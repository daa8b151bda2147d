// The Animation tab of the clip edit panel: in-, out- and loop animation
// packages on the clip's positioner, and how long they last.
#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/clip/KSClipEditPanelForm.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"

#include <QDebug>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The engine's spans are in microseconds, while the duration slider works in seconds. This factor
// converts both ways, so 500000 is shown as 0.5 and a slider value of 1.5 is stored as 1500000.
constexpr double kClipAnimationMicroseconds = 1000000.0;
// The material centre's numbers of the clip animations: type 2, category 3,
// and the kind 1 (in), 2 (out) or 3 (loop).
constexpr int32_t kClipAnimationType = 2;
constexpr int32_t kClipAnimationCategory = 3;
// What a first animation lasts until the user sets a duration.
constexpr double kDefaultDuration = 500000.0;
// Keys of the positioner's attachments, which hold the chosen package id per kind. The in- and
// loop animation share the "Package Id" value, so it is the attachment that tells which of the two
// is set.
constexpr char kAnimationIn[] = "AnimationIn";
constexpr char kAnimationOut[] = "AnimationOut";
constexpr char kAnimationLoop[] = "Animationloop";

// One row per animation kind: the name of the undo step, the type sent with the change signal and
// the attachment key. Rows are looked up with int(kind), so their order has to follow the values
// of AnimationKind.
struct SKSAnimationKindInfo {
    const char* undoName;
    ANIMATIONTYPE type;
    const char* attachment;
};

// By the panel's animation kind: in, out, loop.
const SKSAnimationKindInfo kClipAnimationKinds[] = {
    {"clip animationin change", ClipAnimationIn, kAnimationIn},
    {"clip animationout change", ClipAnimationOut, kAnimationOut},
    {"clip animationloop change", ClipAnimationLoop, kAnimationLoop},
};

// The clip's length in microseconds. The clip is dereferenced at once, so it must not be null.
int64_t clipDuration(const CKSVideoClip* clip)
{
    return clip->getOutPoint() - clip->getInPoint();
}

// The span of the in- or loop animation (microseconds).
double firstSpan(const CKSFilter* positioner)
{
    return positioner->getFloatVal("Package Effect Out") -
           positioner->getFloatVal("Package Effect In");
}

// Gives the in- or loop animation its default span unless it has one.
bool defaultFirstSpan(CKSFilter* positioner)
{
    // Equal ends mean that no span is set, as with 0 and 0, and 0 to 500000 is then written. Ends
    // of 0 and 1200000 are left alone, so a duration the user chose survives a change of package.
    // The result tells the caller whether the slider has to follow.
    if (positioner->getFloatVal("Package Effect In") !=
        positioner->getFloatVal("Package Effect Out"))
        return false;
    positioner->setFloatVal("Package Effect In", 0);
    positioner->setFloatVal("Package Effect Out", kDefaultDuration);
    return true;
}

// The out-animation is anchored to the clip's end, with positions counted from the clip's start. A
// clip of 4000000 with a span of 500000 gets 3500000 to 4000000.
void writeOutSpan(CKSFilter* positioner, double duration, double span)
{
    positioner->setFloatVal("Package2 Effect In", duration - span);
    positioner->setFloatVal("Package2 Effect Out", duration);
}

} // namespace

void CKSClipEditPanel::initAnimationLists()
{
    form->widget_animationTime->setObjectName("editbtn_widget_container");
    // The page must already have a layout, which Form::buildAnimationPage gives it. Adding the
    // list to that layout also makes the page its parent in place of the panel.
    auto makeList = [this](QWidget* page, int32_t kind) {
        auto* list = new CKSEffectListWidget(
            SKSMaterialCategory{kClipAnimationType, kClipAnimationCategory, kind}, this, true,
            true);
        page->layout()->addWidget(list);
        return list;
    };
    m_animInList = makeList(form->pageAnimation_In, 1);
    m_animOutList = makeList(form->pageAnimation_Out, 2);
    m_animLoopList = makeList(form->pageAnimation_Compound, 3);
    connect(m_animInList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSClipEditPanel::onClipApplyAnimationIn);
    connect(m_animOutList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSClipEditPanel::onClipApplyAnimationOut);
    connect(m_animLoopList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSClipEditPanel::onClipApplyAnimationLoop);
    connect(form->slider_animationTime, &CKSDoubleSlider::sliderMouseReleaseValueChange, this,
            &CKSClipEditPanel::onSliderAnimationTime);
    // A starting range in seconds; refreshAnimation replaces it with one that suits the clip and
    // the kind.
    form->slider_animationTime->setRange(0, 3);
}

CKSEffectListWidget* CKSClipEditPanel::animationList(AnimationKind kind) const
{
    // In leaves the switch and shares the last return, so the function has a result on each path.
    // The lists exist once initAnimationLists has run.
    switch (kind) {
    case AnimationKind::Out:
        return m_animOutList;
    case AnimationKind::Loop:
        return m_animLoopList;
    case AnimationKind::In:
        break;
    }
    return m_animInList;
}

// Marks the tile of the package, or the "none" tile for an empty id. It returns false and leaves
// the selection as it was if there is no such tile, so the caller decides what an unmatched id
// means.
bool CKSClipEditPanel::markAnimationTile(AnimationKind kind, const QString& packageId)
{
    CKSEffectListWidget* list = animationList(kind);
    CKSIconItem* tile = nullptr;
    if (packageId.isEmpty()) {
        // The "none" tile leads the list; its material id is empty.
        CKSListWidget* tiles = list->listWidget();
        if (tiles->count() > 0)
            tile = qobject_cast<CKSIconItem*>(tiles->itemWidget(tiles->item(0)));
        // The first tile counts as "none" only by its item type. If something else leads the list,
        // an empty id marks nothing instead of a real package.
        if (tile && tile->assetInfo().itemType != KSItemNone)
            tile = nullptr;
    }
    else {
        // A package whose tile the list does not hold gives null here and ends in the false below.
        tile = list->tileOf(packageId);
    }
    if (!tile)
        return false;
    list->listWidget()->selectItem(tile);
    return true;
}

// Brings the marking back in line with what the positioner holds, after a choice that was not
// carried out. Without a positioner the id is empty and the "none" tile is tried.
void CKSClipEditPanel::remarkClipAnimation(AnimationKind kind)
{
    CKSVideoClipFilter* positioner = enabledPositioner();
    const QString packageId =
        positioner ? positioner->getAttachment(kClipAnimationKinds[int(kind)].attachment)
                   : QString();
    if (markAnimationTile(kind, packageId))
        return;
    // No tile stands for the kept animation, so the failed choice is unmarked in both places: the
    // tile's own selected state and the list's current item.
    CKSListWidget* tiles = animationList(kind)->listWidget();
    if (CKSBaseItem* marked = tiles->selectedTile())
        marked->setSelected(false);
    tiles->clearCurrentItem();
}

// The kind is not stored but read from the visible page. Code that changes the kind therefore has
// to switch the page before it calls a method that asks for the kind, such as refreshAnimation.
CKSClipEditPanel::AnimationKind CKSClipEditPanel::currentAnimationKind() const
{
    QWidget* page = form->stackedWidget_Animation->currentWidget();
    if (page == form->pageAnimation_Out)
        return AnimationKind::Out;
    if (page == form->pageAnimation_Compound)
        return AnimationKind::Loop;
    return AnimationKind::In;
}

void CKSClipEditPanel::on_animationBtnClicked(QAbstractButton* btn)
{
    AnimationKind kind = AnimationKind::In;
    if (btn == form->btnAnimation_In) {
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_In);
    }
    else if (btn == form->btnAnimation_Out) {
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_Out);
        kind = AnimationKind::Out;
    }
    else if (btn == form->btnAnimation_Compound) {
        form->stackedWidget_Animation->setCurrentWidget(form->pageAnimation_Compound);
        kind = AnimationKind::Loop;
    }
    else {
        return;
    }
    // The page has been switched above, so refreshAnimation finds the new kind. An unknown button
    // has returned before this and leaves both list and slider untouched.
    animationList(kind)->loadFirstPage();
    refreshAnimation();
}

void CKSClipEditPanel::onClipApplyAnimationIn(SKSAssetItemInfo info)
{
    applyAnimation(AnimationKind::In, info);
}

void CKSClipEditPanel::onClipApplyAnimationOut(SKSAssetItemInfo info)
{
    applyAnimation(AnimationKind::Out, info);
}

void CKSClipEditPanel::onClipApplyAnimationLoop(SKSAssetItemInfo info)
{
    applyAnimation(AnimationKind::Loop, info);
}

// Applies or removes one kind of animation. The in- and loop animation use the "Package" values
// and the out-animation the "Package2" values, so in and out can coexist while the loop replaces
// both. Early returns write nothing to the positioner and emit no signal.
void CKSClipEditPanel::applyAnimation(AnimationKind kind, const SKSAssetItemInfo& info)
{
    if (!m_clip || !m_engineManager)
        return;
    const bool removes = info.itemType == KSItemNone;
    // An empty id has two sources, the "none" tile and a failed installation; removes keeps them
    // apart for the check below.
    const QString id = removes ? QString() : m_engineManager->installAssetPackage(info.filePath, 0);
    // A package that does not install must not take the clip's animation
    // away as "none" does.
    if (!removes && id.isEmpty()) {
        qWarning().noquote() << "clip animation package could not be installed:" << info.filePath;
        // The tile just chosen must not stay marked over the animation kept.
        remarkClipAnimation(kind);
        return;
    }
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    const SKSAnimationKindInfo what = kClipAnimationKinds[int(kind)];
    switch (kind) {
    case AnimationKind::In:
        // Writing "Package Id" replaces a loop animation, so its attachment is cleared with it.
        // The "Package2" values stay untouched, which keeps an out-animation.
        positioner->setStringVal("Package Id", id);
        positioner->setAttachment(kAnimationIn, id);
        positioner->setAttachment(kAnimationLoop, QString());
        qDebug().noquote() << QStringLiteral("clip edit in/out:[%1,%2]")
                                  .arg(positioner->getFloatVal("Package Effect In"))
                                  .arg(positioner->getFloatVal("Package Effect Out"));
        if (defaultFirstSpan(positioner))
            form->slider_animationTime->setValue(kDefaultDuration / kClipAnimationMicroseconds);
        break;
    case AnimationKind::Loop:
        // The loop takes over "Package Id" from the in-animation, but the out-animation has a slot
        // of its own that must be emptied explicitly.
        positioner->setStringVal("Package2 Id", QString());
        positioner->setStringVal("Package Id", id);
        positioner->setAttachment(kAnimationLoop, id);
        positioner->setAttachment(kAnimationIn, QString());
        positioner->setAttachment(kAnimationOut, QString());
        if (defaultFirstSpan(positioner))
            form->slider_animationTime->setValue(kDefaultDuration / kClipAnimationMicroseconds);
        break;
    case AnimationKind::Out: {
        // The compound animation excludes the other two, as choosing it
        // clears them: its package would go on playing behind the panel.
        if (!positioner->getAttachment(kAnimationLoop).isEmpty())
            positioner->setStringVal("Package Id", QString());
        positioner->setStringVal("Package2 Id", id);
        positioner->setAttachment(kAnimationLoop, QString());
        positioner->setAttachment(kAnimationOut, id);
        const double duration = double(clipDuration(clip));
        // The out-animation takes the duration the slider shows at this moment, whereas the other
        // kinds keep the span stored in the positioner.
        writeOutSpan(positioner, duration,
                     form->slider_animationTime->value() * kClipAnimationMicroseconds);
        // A slider at 0 gives an empty span. For a clip of 4000000 both ends are then 4000000, and
        // the default turns them into 3500000 and 4000000 with the slider at 0.5.
        if (positioner->getFloatVal("Package2 Effect In") ==
            positioner->getFloatVal("Package2 Effect Out")) {
            writeOutSpan(positioner, duration, kDefaultDuration);
            form->slider_animationTime->setValue(kDefaultDuration / kClipAnimationMicroseconds);
        }
        break;
    }
    }
    form->widget_animationTime->setVisible(!removes);
    // Listeners are told after the values are written, and the undo step comes last. A removal is
    // announced as ClipAnimationNone but keeps the undo name of its kind.
    emit signalClipAnimatioChange(clip, removes ? ClipAnimationNone : what.type);
    emit signalSaveCurrentOperator(what.undoName);
}

void CKSClipEditPanel::onSliderAnimationTime(double value)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    const AnimationKind kind = currentAnimationKind();
    // The slider gives seconds: 1.5 becomes a span of 1500000. For the out-animation it moves the
    // start back from the clip's end, for the other two it sets the end counted from 0.
    const double span = value * kClipAnimationMicroseconds;
    if (kind == AnimationKind::Out) {
        writeOutSpan(positioner, double(clipDuration(clip)), span);
    }
    else {
        positioner->setFloatVal("Package Effect In", 0);
        positioner->setFloatVal("Package Effect Out", span);
    }
    const SKSAnimationKindInfo what = kClipAnimationKinds[int(kind)];
    emit signalClipAnimatioChange(clip, what.type);
    emit signalSaveCurrentOperator(what.undoName);
}

void CKSClipEditPanel::refreshAnimation()
{
    CKSVideoClip* clip = videoClip();
    if (!clip)
        return;
    // Hidden first, so that each early return leaves the duration row out of sight. It comes back
    // below only when a tile was marked for a package that is set.
    form->widget_animationTime->hide();
    CKSDoubleSlider* slider = form->slider_animationTime;
    slider->setRange(0.1, 3);
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    const int64_t duration = clipDuration(clip);
    const AnimationKind kind = currentAnimationKind();
    double shown = firstSpan(positioner);
    switch (kind) {
    case AnimationKind::In: {
        // The in-animation leaves half a second of the clip free: 4 s allow 3.5 s. Under one
        // second the rest is halved as well, so 0.8 s allow (0.8 - 0.5) * 0.5 = 0.15 s.
        const float seconds = float(duration / kClipAnimationMicroseconds);
        float maximum = seconds - 0.5f;
        if (seconds < 1)
            maximum *= 0.5f;
        slider->setRange(0.1, maximum);
        break;
    }
    case AnimationKind::Out:
        // The out-animation may use what the first span leaves: a clip of 4 s with 0.5 s taken
        // allows 3.5 s. The range has to be set before shown is overwritten with the
        // out-animation's own span.
        slider->setRange(0.1, (double(duration) - shown) / kClipAnimationMicroseconds);
        shown = positioner->getFloatVal("Package2 Effect Out") -
                positioner->getFloatVal("Package2 Effect In");
        // Without an out-animation the slider holds the span the first one
        // takes: clamped to its minimum it gave that one a tenth of a second.
        if (shown <= 0)
            shown = kDefaultDuration;
        break;
    case AnimationKind::Loop:
        slider->setRange(0.1, duration / kClipAnimationMicroseconds);
        break;
    }
    const QString packageId = positioner->getAttachment(kClipAnimationKinds[int(kind)].attachment);
    if (markAnimationTile(kind, packageId))
        form->widget_animationTime->setVisible(!packageId.isEmpty());
    // Set after the range, so the value meets the limits of this clip and kind and not those of
    // the one shown before.
    slider->setValue(shown / kClipAnimationMicroseconds);
}
