/*
 * Moves a caption's style both ways between the caption and the page's controls. Loading goes
 * through setCaption: the value handlers are disconnected, the tabs are filled from the caption,
 * and the handlers are connected again. An edit runs from a control's signal to a handler, which
 * writes into m_caption, announces the change through emitChange and then calls recordStep;
 * sliders and spin boxes leave the step to their release signals instead. The text, outline and
 * background colours are also cached with their alpha, so that colour buttons and opacity sliders
 * can each change their own part.
 */
#include "app/panels/caption/KSCaptionEditPage.h"

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/KSTypedText.h"
#include "app/panels/caption/KSCaptionEditPageForm.h"
#include "app/panels/caption/KSCaptionFontList.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/timeline/KSTrackCaption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// Step name for ordinary edits, sent directly by recordStep and the spin boxes and through the
// "operator" tag by the sliders.
const char* const kPageCaptionChange = "caption change";

} // namespace

// The connections made here last as long as the page. The style buttons listen to clicked, which
// setChecked does not emit, so fillTextTab can set them freely; the check boxes listen to
// stateChanged, which setChecked does emit, so filling them needs signal blockers.
CKSCaptionEditPage::CKSCaptionEditPage(QWidget* parent) : QFrame(parent), form(new Form)
{
    form->build(this);
    for (CKSColorToolButton* button : form->colorButtons())
        connect(button, &QToolButton::pressed, this, &CKSCaptionEditPage::onColorBtnInit);
    connect(form->btnBold, &QPushButton::clicked, this, &CKSCaptionEditPage::on_btnBold_clicked);
    connect(form->btnUnderline, &QPushButton::clicked, this,
            &CKSCaptionEditPage::on_btnUnderline_clicked);
    connect(form->btnItalic, &QPushButton::clicked, this,
            &CKSCaptionEditPage::on_btnItalic_clicked);
    connect(form->checkBox_Border, &QCheckBox::stateChanged, this,
            &CKSCaptionEditPage::on_checkBox_Border_stateChanged);
    connect(form->checkBox_Backgound, &QCheckBox::stateChanged, this,
            &CKSCaptionEditPage::on_checkBox_Backgound_stateChanged);
    connect(form->btn_captionEditReset, &QPushButton::clicked, this,
            &CKSCaptionEditPage::on_btn_captionEditReset_clicked);
}

// Form is only forward declared in the header, so the page, which owns it, has to delete it here
// where its definition is included.
CKSCaptionEditPage::~CKSCaptionEditPage()
{
    delete form;
}

void CKSCaptionEditPage::loadFontList()
{
    CKSCaptionFontList::load();
}

// m_caption is a QPointer and turns null by itself when the caption is destroyed, so this must be
// asked again on each event, not remembered.
bool CKSCaptionEditPage::isCaptionValid() const
{
    if (m_caption && m_initialised)
        return true;
    qDebug() << "caption is null";
    return false;
}

// Midpoint of corners 0 and 2: (0, 0) and (200, 100) give (100, 50). With fewer than three corners
// the result is NaN, which callers must test with std::isnan because NaN compares unequal even to
// itself. m_caption is dereferenced unchecked, so isCaptionValid has to come first.
QPointF CKSCaptionEditPage::captionCenter() const
{
    std::vector<QPointF> corners;
    m_caption->getBoundingVertices(corners);
    return corners.size() > 2 ? (corners[0] + corners[2]) / 2 : QPointF(qQNaN(), qQNaN());
}

// Has to stay the mirror of disconnectControls: a signal connected here but not cut there would
// write into the caption while it is being shown, and would be handled once more after each
// setCaption. Colour buttons, sliders and spin boxes share one handler per kind, which tells them
// apart by sender().
void CKSCaptionEditPage::connectControls()
{
    connect(form->textEdit, &QTextEdit::textChanged, this,
            &CKSCaptionEditPage::onTextEditTextChange);
    connect(form->comBox_Font, &QComboBox::currentTextChanged, this,
            &CKSCaptionEditPage::onComBoxFontChange);
    for (CKSColorToolButton* button : form->colorButtons())
        connect(button, &CKSColorToolButton::signalColorChange, this,
                &CKSCaptionEditPage::onBtnColorChange);
    for (CKSIntSlider* slider : form->sliders())
        connect(slider, &CKSIntSlider::valueChanged, this,
                &CKSCaptionEditPage::onSliderValueChange);
    for (CKSDoubleSpinBox* box : form->spinBoxes())
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &CKSCaptionEditPage::onSpinboxValueChange);
    connect(m_alignmentGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSCaptionEditPage::on_sortBtnClicked);
}

// Disconnecting what is not connected does nothing, so this may also run on the first setCaption.
// m_alignmentGroup must exist by then, which initialiseOnce sees to.
void CKSCaptionEditPage::disconnectControls()
{
    disconnect(form->textEdit, &QTextEdit::textChanged, this,
               &CKSCaptionEditPage::onTextEditTextChange);
    disconnect(form->comBox_Font, &QComboBox::currentTextChanged, this,
               &CKSCaptionEditPage::onComBoxFontChange);
    for (CKSColorToolButton* button : form->colorButtons())
        disconnect(button, &CKSColorToolButton::signalColorChange, this,
                   &CKSCaptionEditPage::onBtnColorChange);
    for (CKSIntSlider* slider : form->sliders())
        disconnect(slider, &CKSIntSlider::valueChanged, this,
                   &CKSCaptionEditPage::onSliderValueChange);
    for (CKSDoubleSpinBox* box : form->spinBoxes())
        disconnect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &CKSCaptionEditPage::onSpinboxValueChange);
    disconnect(m_alignmentGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked),
               this, &CKSCaptionEditPage::on_sortBtnClicked);
}

// Runs in the first setCaption before m_caption is assigned, so nothing done here can reach a
// caption. The style lists are created before the tab group is connected, because
// on_editBtnClicked passes them on.
void CKSCaptionEditPage::initialiseOnce()
{
    for (CKSIntSlider* slider : form->sliders()) {
        // The release signals are not among those that setCaption cuts and restores, so they are
        // connected just once, here.
        connect(slider, &CKSIntSlider::sliderMouseRelease, this,
                &CKSCaptionEditPage::onSliderMouseRelease);
        // onSliderMouseRelease reads this tag back from the released slider and sends it as the
        // step name.
        slider->setTag("operator", kPageCaptionChange);
    }
    for (CKSDoubleSpinBox* box : form->spinBoxes())
        connect(box, &CKSDoubleSpinBox::endTracking, this,
                &CKSCaptionEditPage::onSpinboxMouseRelease);
    createStyleLists();
    connect(form->tabGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSCaptionEditPage::on_editBtnClicked);
    // Clicked after the tab group is connected, so that on_editBtnClicked brings up the text page.
    form->btn_Text->click();
    initAlignmentGroup();
    initControls();
    form->spinbox_letterSpacing->setRange(90, 400);
    form->spinbox_lineSpacing->setRange(-10, 100);
    // Set last: until here isCaptionValid returns false, so handlers fired by the setup leave at
    // once.
    m_initialised = true;
}

// Gives the controls their start values while the slider and spin box value handlers are not yet
// connected; fillTextTab later replaces most of them with the caption's own.
void CKSCaptionEditPage::initControls()
{
    loadFontCombo();
    form->textEdit->clear();
    form->comBox_Font->setCurrentText(QString());
    form->btn_TextColor->setColor(QColor(255, 255, 255));
    struct SliderRange {
        CKSIntSlider* slider;
        int min, max, value;
        QString suffix;
    };
    // Limits and start values are in the units the user sees, such as percent. The valueChanged
    // signal uses a finer unit, which onSliderValueChange divides by 100.
    const SliderRange ranges[] = {
        {form->slider_opacity, 1, 100, 100, "%"},
        {form->slider_rotate, 0, 360, 0, tr("'")},
        {form->slider_zoom, 1, 500, 100, "%"},
        {form->slider_borderWidth, 0, 10, 5, QString()},
        {form->slider_borderOpacity, 0, 100, 100, QString()},
        {form->slider_bgRadius, 0, 40, 5, QString()},
        {form->slider_bgOpacity, 0, 100, 100, QString()},
    };
    for (const SliderRange& range : ranges) {
        range.slider->setRange(range.min, range.max);
        range.slider->setValue(range.value);
        range.slider->setSuffix(range.suffix);
    }
    // Both blockers last to the end of the function. Since the handlers do not run, the widgets
    // that depend on the boxes are not shown or hidden here; fillTextTab does that.
    const QSignalBlocker borderBlocker(form->checkBox_Border);
    const QSignalBlocker backgroundBlocker(form->checkBox_Backgound);
    form->checkBox_Border->setChecked(true);
    form->checkBox_Backgound->setChecked(true);
    form->spinbox_X->setRange(-9999, 9999);
    form->spinbox_Y->setRange(-9999, 9999);
}

// Filling the combo changes its current text, which would reach onComBoxFontChange as if a font
// had been picked, so that handler is cut meanwhile. The connection made at the end is not doubled
// by connectControls, since setCaption disconnects first.
void CKSCaptionEditPage::loadFontCombo()
{
    loadFontList();
    disconnect(form->comBox_Font, &QComboBox::currentTextChanged, this,
               &CKSCaptionEditPage::onComBoxFontChange);
    m_fontFamilyByName = CKSCaptionFontList::fillFontCombo(form->comBox_Font);
    connect(form->comBox_Font, &QComboBox::currentTextChanged, this,
            &CKSCaptionEditPage::onComBoxFontChange);
}

// The page has to be built first, as disconnectControls needs the alignment group. A null caption
// is allowed: the controls keep what they showed and are connected again, and their handlers then
// find no caption.
void CKSCaptionEditPage::setCaption(CKSTrackCaption* caption)
{
    if (!m_initialised)
        initialiseOnce();
    m_caption = caption;
    disconnectControls();
    if (m_caption) {
        m_caption->setLetterSpacingType(m_caption->getLetterSpacingType());
        fillTextTab();
        fillArrangeTab();
    }
    connectControls();
}

// Drops the pointer only: the controls go on showing the last values and the caption itself is not
// touched.
void CKSCaptionEditPage::clearCaption()
{
    if (isCaptionValid())
        m_caption = nullptr;
}

// Expects the value handlers to be cut, or each control set here would write back. The colours are
// read first, with their alpha, because the opacity sliders further down are filled from these
// cached copies.
void CKSCaptionEditPage::fillTextTab()
{
    m_textColor = colorFromEkColor(m_caption->getTextColor());
    m_outlineColor = colorFromEkColor(m_caption->getOutlineColor());
    m_backgroundColor = colorFromEkColor(m_caption->getBackgroundColor());
    // The reset returns the radius to this value, not to a fixed one.
    m_backgroundRadiusAtLoad = m_caption->getBackgroundRadius();

    form->btnBold->setChecked(m_caption->getBold());
    form->btnUnderline->setChecked(m_caption->getUnderline());
    form->btnItalic->setChecked(m_caption->getItalic());
    form->textEdit->setPlainText(m_caption->getText());
    const QString family = m_caption->getFontFamily();
    const QString fontName = CKSCaptionFontList::nameOfFamily(m_fontFamilyByName, family);
    // A family that has no name in the map leaves the combo as it is.
    if (!fontName.isEmpty())
        form->comBox_Font->setCurrentText(fontName);

    form->btn_TextColor->setColor(m_textColor);
    // The caption holds opacity and scale as fractions, the sliders as percent: an opacity of 0.5
    // shows as 50, a scale of 1.5 as 150.
    form->slider_opacity->setValue(m_caption->getOpacity() * 100);
    const QPointF translation = m_caption->getCaptionTranslation();
    form->spinbox_X->setValue(translation.x());
    form->spinbox_Y->setValue(translation.y());
    form->slider_rotate->setValue(m_caption->getRotationZ());
    form->slider_zoom->setValue(m_caption->getScaleY() * 100);

    // The check boxes' handlers are not cut with the others: block them so
    // that showing the caption records nothing.
    const QSignalBlocker borderBlocker(form->checkBox_Border);
    const QSignalBlocker backgroundBlocker(form->checkBox_Backgound);
    const bool outline = m_caption->getDrawOutline();
    form->checkBox_Border->setChecked(outline);
    // The blocked handler would normally show or hide these, so it is done by hand.
    form->btn_borderColor->setVisible(outline);
    form->widget_Border->setVisible(outline);
    form->slider_borderOpacity->setValue(m_outlineColor.alphaF() * 100);
    form->slider_borderWidth->setValue(m_caption->getOutlineWidth());
    QColor opaque = m_outlineColor;
    // The button gets the colour at full alpha; the transparency shows on the slider alone, where
    // an alpha of 51 out of 255 appears as 20.
    opaque.setAlpha(255);
    form->btn_borderColor->setColor(opaque);

    // The outline has a draw flag to read, while a hidden background is one with alpha 0. The box
    // is therefore shown checked, and the opacity slider stands at 0 for a hidden background.
    form->checkBox_Backgound->setChecked(true);
    form->btn_backgroundColor->setVisible(true);
    form->widget_Backgound->setVisible(true);
    form->slider_bgOpacity->setValue(m_backgroundColor.alphaF() * 100);
    form->slider_bgRadius->setRange(0, 40);
    form->slider_bgRadius->setValue(m_backgroundRadiusAtLoad);
    opaque = m_backgroundColor;
    opaque.setAlpha(255);
    form->btn_backgroundColor->setColor(opaque);
}

void CKSCaptionEditPage::emitChange(EDITOPERATION operation)
{
    emit signalCaptionChange(m_caption, operation);
}

// The reset drives many controls through their handlers, which would otherwise leave a step each;
// it sends a single one itself at the end.
void CKSCaptionEditPage::recordStep()
{
    if (!m_resetting)
        emit signalSaveCurrentOperator(kPageCaptionChange);
}

void CKSCaptionEditPage::on_editBtnClicked(QAbstractButton* btn)
{
    if (btn == form->btn_Text)
        form->stackedWidget_Edit->setCurrentWidget(form->pageEdit_Text);
    else if (btn == form->btn_Arrange)
        form->stackedWidget_Edit->setCurrentWidget(form->pageEdit_Arrange);
    else if (btn == form->btn_Bubble)
        showStyleList(form->pageEdit_Bubble, m_contextList);
    else if (btn == form->btn_Wordart)
        showStyleList(form->pageEdit_Wordart, m_rendererList);
}

// Each change of the text asks for its own step, unlike a slider drag, which asks for one on
// release.
void CKSCaptionEditPage::onTextEditTextChange()
{
    if (!isCaptionValid())
        return;
    m_caption->setText(KSTypedText(form->textEdit));
    emitChange(CaptionText);
    recordStep();
}

void CKSCaptionEditPage::onComBoxFontChange(QString)
{
    if (!isCaptionValid())
        return;
    // The combo shows font names while the caption takes the family, kept as the item's data, so
    // the text that comes with the signal is not used.
    m_caption->setFontFamily(form->comBox_Font->currentData().toString());
    emitChange(CaptionFont);
    recordStep();
}

void CKSCaptionEditPage::on_btnBold_clicked(bool checked)
{
    if (!m_caption)
        return;
    m_caption->setBold(checked);
    emitChange(EditOther);
    recordStep();
}

void CKSCaptionEditPage::on_btnUnderline_clicked(bool checked)
{
    if (!m_caption)
        return;
    m_caption->setUnderline(checked);
    emitChange(EditOther);
    recordStep();
}

void CKSCaptionEditPage::on_btnItalic_clicked(bool checked)
{
    if (!m_caption)
        return;
    m_caption->setItalic(checked);
    emitChange(EditOther);
    recordStep();
}

void CKSCaptionEditPage::onColorBtnInit()
{
    if (auto* button = qobject_cast<CKSColorToolButton*>(sender()))
        button->initPalette();
}

// sender() decides which colour changes, so this has to be reached through a button's signal.
// After the write the cached colour is read back, so that the next pick or opacity change starts
// from what the caption holds.
void CKSCaptionEditPage::onBtnColorChange(QColor color)
{
    if (!isCaptionValid())
        return;
    // The picked colour gives red, green and blue; alpha belongs to the
    // opacity sliders.
    SEkColor picked = ekColorFromColor(color);
    const QObject* button = sender();
    if (button == form->btn_TextColor) {
        // With a cached alpha of 0.5, picking opaque red gives red at 0.5.
        picked.alpha = float(m_textColor.alphaF());
        m_caption->setTextColor(picked);
        m_textColor = colorFromEkColor(m_caption->getTextColor());
    } else if (button == form->btn_borderColor) {
        picked.alpha = float(m_outlineColor.alphaF());
        m_caption->setOutlineColor(picked);
        m_outlineColor = colorFromEkColor(m_caption->getOutlineColor());
    } else if (button == form->btn_backgroundColor) {
        picked.alpha = float(m_backgroundColor.alphaF());
        m_caption->setBackgroundColor(picked);
        m_backgroundColor = colorFromEkColor(m_caption->getBackgroundColor());
    }
    emitChange(CaptionColor);
    recordStep();
}

// Runs for each value during a drag and therefore records no step; onSliderMouseRelease does so
// once at the end.
void CKSCaptionEditPage::onSliderValueChange(int value)
{
    if (!isCaptionValid())
        return;
    // A signalled 5000 means 50 on the slider and an opacity of 0.5. The integer division drops
    // anything finer, so 5099 is 50 too.
    const int shown = value / 100;
    const QObject* slider = sender();
    EDITOPERATION operation = EditOther;
    if (slider == form->slider_opacity) {
        m_caption->setOpacity(shown / 100.0f);
    } else if (slider == form->slider_rotate || slider == form->slider_zoom) {
        // Turning and zooming are about the caption's centre, which a
        // caption without an engine object does not have.
        const QPointF centre = captionCenter();
        // Leaving here skips emitChange as well, since the caption was not altered.
        if (std::isnan(centre.x()))
            return;
        if (slider == form->slider_rotate) {
            // rotateCaption takes a difference: with the caption at 30 and the slider at 45 it
            // turns by 15.
            m_caption->rotateCaption(float(shown - int(m_caption->getRotationZ())), centre);
            operation = CaptionRotate;
        } else {
            // scaleCaption takes a factor: the slider at 150 and a current scale of 1.2 give 1.25.
            // The lower limit keeps the divisor away from zero.
            const float scale = std::clamp(m_caption->getScaleX(), 0.1f, 5.0f);
            m_caption->scaleCaption((shown / 100.0f) / scale, centre);
            operation = CaptionScale;
        }
    } else if (slider == form->slider_borderWidth) {
        m_caption->setOutlineWidth(float(shown));
    } else if (slider == form->slider_borderOpacity) {
        // Percent becomes an alpha of 0 to 255, cut to a whole number: 50 gives 127. Changing the
        // cached colour keeps its red, green and blue for the write that follows.
        m_outlineColor.setAlpha(int(shown / 100.0 * 255));
        m_caption->setOutlineColor(ekColorFromColor(m_outlineColor));
    } else if (slider == form->slider_bgOpacity) {
        m_backgroundColor.setAlpha(int(shown / 100.0 * 255));
        m_caption->setBackgroundColor(ekColorFromColor(m_backgroundColor));
    } else if (slider == form->slider_bgRadius) {
        m_caption->setBackgroundRadius(float(shown));
    }
    emitChange(operation);
}

void CKSCaptionEditPage::onSliderMouseRelease()
{
    if (auto* slider = qobject_cast<CKSIntSlider*>(sender()))
        emit signalSaveCurrentOperator(slider->tag("operator"));
}

// The position boxes hold a target while translateCaption takes an offset, so the current
// translation is subtracted: 150 entered for a caption at 100 moves it by 50. The offset is cut
// toward zero to whole units, so a difference below 1 moves nothing. The step is left to
// onSpinboxMouseRelease.
void CKSCaptionEditPage::onSpinboxValueChange(double value)
{
    if (!isCaptionValid())
        return;
    const QObject* box = sender();
    const QPointF translation = m_caption->getCaptionTranslation();
    if (box == form->spinbox_X) {
        m_caption->translateCaption(QPointF(std::trunc(value - translation.x()), 0));
        emitChange(CaptionTranslate);
    } else if (box == form->spinbox_Y) {
        m_caption->translateCaption(QPointF(0, std::trunc(value - translation.y())));
        emitChange(CaptionTranslate);
    } else if (box == form->spinbox_letterSpacing) {
        m_caption->setLetterSpacing(float(value));
        emitChange(CaptionSpacing);
    } else if (box == form->spinbox_lineSpacing) {
        m_caption->setLineSpacing(float(value));
        emitChange(CaptionSpacing);
    } else {
        emitChange(EditOther);
    }
}

void CKSCaptionEditPage::onSpinboxMouseRelease()
{
    emit signalSaveCurrentOperator(kPageCaptionChange);
}

void CKSCaptionEditPage::on_checkBox_Border_stateChanged(int arg1)
{
    // A partly checked box counts as off. The widgets follow the box even when there is no caption
    // to change.
    const bool checked = arg1 == Qt::Checked;
    form->widget_Border->setVisible(checked);
    form->btn_borderColor->setVisible(checked);
    if (!isCaptionValid())
        return;
    m_caption->setDrawOutline(checked);
    emitChange(EditOther);
    recordStep();
}

void CKSCaptionEditPage::on_checkBox_Backgound_stateChanged(int arg1)
{
    const bool checked = arg1 == Qt::Checked;
    form->widget_Backgound->setVisible(checked);
    form->btn_backgroundColor->setVisible(checked);
    if (!isCaptionValid())
        return;
    // The page keeps its colour, so checking again brings colour and
    // opacity back.
    if (checked) {
        m_caption->setBackgroundColor(ekColorFromColor(m_backgroundColor));
    } else {
        // Only the caption's alpha goes to 0. m_backgroundColor is left alone, so an alpha of 153,
        // or 60 percent, survives there until the box is checked again.
        SEkColor hidden = m_caption->getBackgroundColor();
        hidden.alpha = 0.0f;
        m_caption->setBackgroundColor(hidden);
    }
    emitChange(EditOther);
    recordStep();
}

// The angle is a target and is turned into a difference, as in onSliderValueChange. The slider is
// moved even if there is no centre to turn the caption about.
void CKSCaptionEditPage::rotationChangebyPlayPanel(float angle)
{
    if (!isCaptionValid())
        return;
    const QPointF centre = captionCenter();
    if (!std::isnan(centre.x()))
        m_caption->rotateCaption(angle - int(m_caption->getRotationZ()), centre);
    // With the handler active, moving the slider would rotate the caption a second time and emit
    // the change.
    KSChangeWithoutHandler(form->slider_rotate, &CKSIntSlider::valueChanged, this,
                           &CKSCaptionEditPage::onSliderValueChange,
                           [&] { form->slider_rotate->setValue(int(angle)); });
}

// The offset is a movement, not a position: it is applied first, and the boxes then show the
// translation read back from the caption.
void CKSCaptionEditPage::translationChangebyPlayPanel(CEkPointF offset)
{
    if (!isCaptionValid())
        return;
    m_caption->translateCaption(QPointF(offset.x, offset.y));
    const QPointF translation = m_caption->getCaptionTranslation();
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    KSChangeWithoutHandler(form->spinbox_X, valueChanged, this,
                           &CKSCaptionEditPage::onSpinboxValueChange,
                           [&] { form->spinbox_X->setValue(translation.x()); });
    KSChangeWithoutHandler(form->spinbox_Y, valueChanged, this,
                           &CKSCaptionEditPage::onSpinboxValueChange,
                           [&] { form->spinbox_Y->setValue(translation.y()); });
}

// scaleX is the target scale and the caption is scaled by the ratio: going from 1.25 to 2.5 uses a
// factor of 2.
void CKSCaptionEditPage::scaleChangebyPlayPanel(float scaleX, float scaleY)
{
    if (!isCaptionValid())
        return;
    const float current = m_caption->getScaleX();
    // Differences under 0.01 are skipped. The comparison is with the caption's own scale, so small
    // moves add up until they pass the limit.
    if (std::fabs(scaleX - current) < 0.01f)
        return;
    const QPointF centre = captionCenter();
    if (std::isnan(centre.x()))
        return;
    m_caption->scaleCaption(scaleX / current, centre);
    // Only scaleX was applied, but the slider shows the larger of the two: 1.2 and 1.5 set it to
    // 150.
    KSChangeWithoutHandler(form->slider_zoom, &CKSIntSlider::valueChanged, this,
                           &CKSCaptionEditPage::onSliderValueChange,
                           [&] { form->slider_zoom->setValue(std::max(scaleX, scaleY) * 100); });
}

#include "moc_KSCaptionEditPage.cpp"
