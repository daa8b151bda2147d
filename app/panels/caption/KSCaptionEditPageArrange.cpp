// The "Arrange", "Bubble" and "Wordart" tabs of the caption edit page, and
// its reset.
#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/online/KSEffectListWidget.h"
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/panels/caption/KSCaptionEditPageForm.h"
#include "app/panels/caption/KSCaptionPackageLists.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTrackCaption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QStackedWidget>
#include <QToolButton>

namespace {

const char* const kArrangeCaptionChange = "caption change";
// Asset types given to installAssetPackage; the context type is also compared with the type read
// from the package path.
constexpr int kCaptionContextAsset = 8;
constexpr int kCaptionRendererAsset = 9;

// Vertical layout and alignment that each alignment button sets.
struct SAlignmentClick {
    bool vertical;
    int alignment;
};

} // namespace

// The order of the array is the mapping: value 3 finds btn_sortUp, value 5 btn_sortVCenter. It
// serves to show a caption's alignment; on_sortBtnClicked writes with a table of its own, in which
// btn_sortUp sends 0 with the vertical layout.
void CKSCaptionEditPage::initAlignmentGroup()
{
    m_alignmentGroup = new QButtonGroup(this);
    m_alignmentGroup->setExclusive(true);
    QToolButton* const buttons[] = {form->btn_sortleft, form->btn_sortHCenter,
                                    form->btn_sortRight, form->btn_sortUp,
                                    form->btn_sortDown, form->btn_sortVCenter};
    // Alignment values 0..5 of the caption model: left, centre, right, top,
    // bottom, vertical centre.
    for (int value = 0; value < 6; ++value) {
        m_alignmentGroup->addButton(buttons[value]);
        m_alignmentButtons.insert(value, buttons[value]);
    }
    // buttonClicked is connected only later, by connectControls, so this click just selects the
    // button.
    form->btn_sortleft->click();
}

// setChecked does not emit buttonClicked, and setCaption has cut the spin box handlers, so a
// spacing outside a box's range is limited on display without being written back. An alignment
// that is not in the map leaves the selection as it was.
void CKSCaptionEditPage::fillArrangeTab()
{
    const auto found = m_alignmentButtons.constFind(m_caption->getTextAlignment());
    if (found != m_alignmentButtons.constEnd())
        found.value()->setChecked(true);
    form->spinbox_letterSpacing->setValue(m_caption->getLetterSpacing());
    form->spinbox_lineSpacing->setValue(m_caption->getLineSpacing());
    markCaptionLooks();
}

void CKSCaptionEditPage::markCaptionLooks()
{
    selectPackageTile(m_rendererList, m_caption->getCaptionRendererPackageId());
    selectPackageTile(m_contextList, m_caption->getCaptionContextPackageId());
}

void CKSCaptionEditPage::on_sortBtnClicked(QAbstractButton* btn)
{
    if (!isCaptionValid())
        return;
    // The vertical buttons send 0, 1 and 2 with the vertical layout.
    const QMap<QAbstractButton*, SAlignmentClick> clicks = {
        {form->btn_sortleft, {false, 0}}, {form->btn_sortHCenter, {false, 1}},
        {form->btn_sortRight, {false, 2}}, {form->btn_sortUp, {true, 0}},
        {form->btn_sortVCenter, {true, 1}}, {form->btn_sortDown, {true, 2}},
    };
    const auto click = clicks.constFind(btn);
    if (click != clicks.constEnd()) {
        m_caption->setVerticalLayout(click->vertical);
        m_caption->setTextAlignment(click->alignment);
    } else {
        // A button that is not in the table sets alignment 0 and leaves the layout direction
        // alone.
        m_caption->setTextAlignment(0);
    }
    emitChange(CaptionAlignment);
    recordStep();
}

// Applies the picked package, or removes the current one when the empty tile is picked: packageId
// then stays empty, which is also how the reset removes a renderer. A failure returns before both
// signals, so no step is asked for.
void CKSCaptionEditPage::onApplyCaptionRenderer(SKSAssetItemInfo info)
{
    if (!isCaptionValid())
        return;
    QString packageId;
    if (info.itemType == KSItemNone) {
        // With no renderer set there is nothing to remove, and a step would record no change.
        if (m_caption->getCaptionRendererPackageId().isEmpty())
            return;
    } else {
        // A package that does not install leaves the caption's own in place.
        packageId = CKSEngineManager::getInstance()->installAssetPackage(info.filePath,
                                                                         kCaptionRendererAsset);
        if (packageId.isEmpty()) {
            qDebug() << "applyCaptionRenderer failed srcPath: " << info.filePath;
            return;
        }
    }
    if (!m_caption->applyCaptionRenderer(packageId)) {
        qDebug() << "applyCaptionRenderer failed srcPath: " << info.filePath;
        return;
    }
    // In this slot and in onApplyCaptionContext the step is asked for before the change is
    // announced, the reverse of the other handlers. The reset does not come through here, so
    // m_resetting need not be checked.
    emit signalSaveCurrentOperator(kArrangeCaptionChange);
    emitChange(CaptionStyle);
}

void CKSCaptionEditPage::onApplyCaptionContext(SKSAssetItemInfo info)
{
    // The validity test has to stand first, as isModular is called through the pointer.
    if (!isCaptionValid() || !m_caption->isModular())
        return;
    if (info.itemType == KSItemNone) {
        if (m_caption->getCaptionContextPackageId().isEmpty())
            return;
        m_caption->applyCaptionContext(QString());
    } else {
        // A package of another type is turned away before it is installed.
        if (CKSEffectListWidget::assetTypeFromPackagePath(info.filePath) != kCaptionContextAsset)
            return;
        const QString packageId = CKSEngineManager::getInstance()->installAssetPackage(
            info.filePath, kCaptionContextAsset);
        if (packageId.isEmpty() || !m_caption->applyCaptionContext(packageId)) {
            qDebug() << "applyCaptionContext failed srcPath: " << info.filePath;
            return;
        }
    }
    emit signalSaveCurrentOperator(kArrangeCaptionChange);
    emitChange(CaptionStyle);
}

// While m_resetting is set, recordStep stays silent but emitChange still runs for each control. An
// early return before the flag is cleared would stop later edits from recording steps.
void CKSCaptionEditPage::on_btn_captionEditReset_clicked()
{
    if (!isCaptionValid())
        return;
    // Each control goes through its own handler, so a control already at
    // its reset value changes nothing; the handlers record no steps.
    m_resetting = true;
    const QColor white(255, 255, 255, 255);
    form->btn_TextColor->setColor(white);
    // Emitted from the button so that sender() in onBtnColorChange is the text colour button.
    emit form->btn_TextColor->signalColorChange(white);
    if (form->comBox_Font->count() > 0)
        form->comBox_Font->setCurrentIndex(0);
    form->slider_opacity->setValue(100);
    // Position goes back by an offset: a caption at x 120 is moved by -120 in
    // onSpinboxValueChange.
    form->spinbox_X->setValue(0);
    form->spinbox_Y->setValue(0);
    form->slider_rotate->setValue(0);
    form->slider_zoom->setValue(100);
    form->checkBox_Border->setChecked(false);
    form->checkBox_Backgound->setChecked(true);
    // onBtnColorChange ignores the alpha of clearWhite and keeps the cached one, so it is this
    // slider that takes the outline's alpha to 0. The background below works the same way.
    form->slider_borderOpacity->setValue(0);
    form->slider_borderWidth->setValue(5);
    const QColor clearWhite(255, 255, 255, 0);
    form->btn_borderColor->setColor(clearWhite);
    emit form->btn_borderColor->signalColorChange(clearWhite);
    form->slider_bgOpacity->setValue(0);
    form->slider_bgRadius->setRange(0, 40);
    form->slider_bgRadius->setValue(m_backgroundRadiusAtLoad);
    const QColor clearBlack(0, 0, 0, 0);
    form->btn_backgroundColor->setColor(clearBlack);
    emit form->btn_backgroundColor->signalColorChange(clearBlack);
    // click() emits even when the button is already selected, so the left alignment is written
    // each time.
    form->btn_sortleft->click();
    form->spinbox_letterSpacing->setValue(0);
    form->spinbox_lineSpacing->setValue(0);
    // The pointer is tested again because the change signals sent above run code outside this
    // page, during which the caption may be destroyed. The empty tile is selected only if the
    // removal succeeded.
    if (m_caption && m_caption->applyCaptionRenderer(QString()))
        selectPackageTile(m_rendererList, QString());
    // Contexts belong to modular captions; a style caption has none to remove.
    if (m_caption && m_caption->isModular() && m_caption->applyCaptionContext(QString()))
        selectPackageTile(m_contextList, QString());
    m_resetting = false;
    // Sent directly and not through recordStep, so that the whole reset has one step with its own
    // name.
    emit signalSaveCurrentOperator("caption reset change");
}

// Both lists must exist before setCaption fills the page, because markCaptionLooks selects tiles
// in both of them, whichever tab is open.
void CKSCaptionEditPage::createStyleLists()
{
    m_contextList = createCaptionPickList(2, false, this, form->bubbleLayout);
    m_rendererList = createCaptionPickList(1, false, this, form->wordartLayout);
    connect(m_contextList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSCaptionEditPage::onApplyCaptionContext);
    connect(m_rendererList, &CKSEffectListWidget::signalAddCancelEffect, this,
            &CKSCaptionEditPage::onApplyCaptionRenderer);
}

void CKSCaptionEditPage::showStyleList(QWidget* tab, CKSEffectListWidget* list)
{
    form->stackedWidget_Edit->setCurrentWidget(tab);
    loadListFirstPage(list);
    // A list fills when first shown, after the caption's packages were
    // marked in it: they are marked again now that their tiles are there.
    if (isCaptionValid())
        markCaptionLooks();
}
