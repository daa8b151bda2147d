/*
 * Ties the panel's controls to a compound caption model in both directions. setCompoundCaption
 * binds a model and fills the controls while their value handlers are disconnected; after that a
 * user edit runs a handler, which changes the model and emits signalCaptionChange. Text, font and
 * colour edits ask for an undo step at once, while sliders and spin boxes leave that to the end of
 * the drag. The PlayPanel functions go the other way, changing the model first and then copying
 * the result into the controls. m_itemIndex picks the item for text, font and colour; rotation,
 * zoom and position act on the whole group.
 */
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"

#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/KSTypedText.h"
#include "app/panels/caption/KSCaptionFontList.h"
#include "app/panels/compound/KSCompoundCaptionEditPanelForm.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/timeline/KSTrackCompoundCaption.h"

#include <QComboBox>
#include <QDebug>
#include <QListView>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Also stored as the sliders' tag, so that all the controls here record their edits under the same
// name.
const char* const kCompoundCaptionChange = "compoundCaption change";
// The box type that frames the whole group.
constexpr int kGroupBox = 2;
// Player scalings closer than this to the current scale are the jitter of
// a click on the frame, not a change.
constexpr float kScaleJitter = 0.1f;

// valueChanged can be overloaded in QDoubleSpinBox, so the double version is picked by type.
// Connecting and disconnecting must both use this pointer, or the disconnect would not match.
const auto kCompoundSpinBoxValueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);

} // namespace

CKSCompoundCaptionEditPanel::CKSCompoundCaptionEditPanel(QWidget* parent)
    : QFrame(parent), form(new Form)
{
    form->setupUi(this);
    // Stays connected for the panel's whole life, as preparing the palette changes nothing in the
    // model and needs no bound caption.
    connect(form->btn_TextColor, &QToolButton::pressed, this,
            &CKSCompoundCaptionEditPanel::onColorBtnInit);
}

CKSCompoundCaptionEditPanel::~CKSCompoundCaptionEditPanel()
{
    // Frees only the struct of pointers. The widgets are in the panel's Qt child tree and are
    // deleted later, by the QWidget base destructor.
    delete form;
}

bool CKSCompoundCaptionEditPanel::isCaptionValid() const
{
    // Both parts matter: m_caption is null before the first binding and after the model is
    // destroyed, and m_initialised is still false while initControls sets its defaults, so a
    // handler fired by those defaults stops here.
    if (m_caption && m_initialised)
        return true;
    qDebug() << "CompoundCaption is null";
    return false;
}

void CKSCompoundCaptionEditPanel::initConnections()
{
    // These release connections are made once and stay outside connectControls and
    // disconnectControls: they only ask for an undo step and never write to the model. A second
    // call would record each drag twice.
    for (CKSIntSlider* slider : {form->slider_rotate, form->slider_zoom}) {
        connect(slider, &CKSIntSlider::sliderMouseRelease, this,
                &CKSCompoundCaptionEditPanel::onSliderMouseRelease);
        slider->setTag("operator", kCompoundCaptionChange);
    }
    for (CKSDoubleSpinBox* box : {form->spinbox_X, form->spinbox_Y})
        connect(box, &CKSDoubleSpinBox::endTracking, this,
                &CKSCompoundCaptionEditPanel::onSpinboxMouseRelease);
}

void CKSCompoundCaptionEditPanel::loadFontCombo()
{
    // The font list is shared and is loaded only while it is empty, so later panels reuse the
    // entries.
    if (CKSCaptionFontList::entries().isEmpty())
        CKSCaptionFontList::load();
    // Filling the combo changes its current text, which would otherwise run the font handler as if
    // the user had picked a font.
    disconnect(form->comBox_Font, &QComboBox::currentTextChanged, this,
               &CKSCompoundCaptionEditPanel::onComBoxFontChange);
    m_fontFamilyByName = CKSCaptionFontList::fillFontCombo(form->comBox_Font);
    connect(form->comBox_Font, &QComboBox::currentTextChanged, this,
            &CKSCompoundCaptionEditPanel::onComBoxFontChange);
}

void CKSCompoundCaptionEditPanel::initControls()
{
    initConnections();
    loadFontCombo();
    form->textEdit->clear();
    form->comBox_Font->setCurrentText(QString());
    // The combo takes ownership of the view, so it needs no delete here.
    form->comBox_Font->setView(new QListView(form->comBox_Font));
    form->btn_TextColor->setColor(QColor(255, 255, 255));
    form->slider_rotate->setValue(0);
    form->slider_rotate->setRange(0, 360);
    form->slider_rotate->setSuffix(tr("'"));
    form->slider_zoom->setValue(100);
    form->slider_zoom->setRange(1, 500);
    form->slider_zoom->setSuffix("%");
    // A plain QDoubleSpinBox accepts 0 to 99.99 and would show a position of 640 as 99.99 and one
    // of -50 as 0. The wider range must be in place before setCompoundCaption fills the boxes.
    form->spinbox_X->setRange(-9999, 9999);
    form->spinbox_Y->setRange(-9999, 9999);
}

// Must follow a disconnectControls call. Qt allows duplicate connections, so connecting twice
// would run each handler twice per edit; the font combo is already connected once by
// loadFontCombo.
void CKSCompoundCaptionEditPanel::connectControls()
{
    connect(form->textEdit, &QTextEdit::textChanged, this,
            &CKSCompoundCaptionEditPanel::onTextEditTextChange);
    connect(form->comBox_Font, &QComboBox::currentTextChanged, this,
            &CKSCompoundCaptionEditPanel::onComBoxFontChange);
    connect(form->btn_TextColor, &CKSColorToolButton::signalColorChange, this,
            &CKSCompoundCaptionEditPanel::onBtnColorChange);
    for (CKSIntSlider* slider : {form->slider_rotate, form->slider_zoom})
        connect(slider, &CKSIntSlider::valueChanged, this,
                &CKSCompoundCaptionEditPanel::onSliderValueChange);
    for (CKSDoubleSpinBox* box : {form->spinbox_X, form->spinbox_Y})
        connect(box, kCompoundSpinBoxValueChanged, this,
                &CKSCompoundCaptionEditPanel::onSpinboxValueChange);
}

// Has to list the same pairs as connectControls. One left out would write to the model while the
// panel is being filled, and would gain another connection on each refill. Qt removes all copies
// of a matching connection, and a missing one does no harm.
void CKSCompoundCaptionEditPanel::disconnectControls()
{
    disconnect(form->textEdit, &QTextEdit::textChanged, this,
               &CKSCompoundCaptionEditPanel::onTextEditTextChange);
    disconnect(form->comBox_Font, &QComboBox::currentTextChanged, this,
               &CKSCompoundCaptionEditPanel::onComBoxFontChange);
    disconnect(form->btn_TextColor, &CKSColorToolButton::signalColorChange, this,
               &CKSCompoundCaptionEditPanel::onBtnColorChange);
    for (CKSIntSlider* slider : {form->slider_rotate, form->slider_zoom})
        disconnect(slider, &CKSIntSlider::valueChanged, this,
                   &CKSCompoundCaptionEditPanel::onSliderValueChange);
    for (CKSDoubleSpinBox* box : {form->spinbox_X, form->spinbox_Y})
        disconnect(box, kCompoundSpinBoxValueChanged, this,
                   &CKSCompoundCaptionEditPanel::onSpinboxValueChange);
}

// Binding the same caption again keeps the selected item and refreshes the controls, while a
// different one starts at item 0. The pointer is used without a null check.
void CKSCompoundCaptionEditPanel::setCompoundCaption(CKSTrackCompoundCaption* caption)
{
    if (!m_initialised) {
        initControls();
        m_initialised = true;
    }
    // Another group may have fewer items: edits must not go to one it lacks.
    if (caption != m_caption)
        m_itemIndex = 0;
    m_caption = caption;
    // From here to connectControls the controls only display. With the handlers attached, each
    // setValue would be taken for a user edit and sent back to the model.
    disconnectControls();
    showSelectedItem();
    const QPointF translation = m_caption->getCaptionTranslation();
    form->spinbox_X->setValue(translation.x());
    form->spinbox_Y->setValue(translation.y());
    form->slider_rotate->setValue(m_caption->getRotationZ());
    form->slider_zoom->setValue(m_caption->getScaleY() * 100);
    connectControls();
}

void CKSCompoundCaptionEditPanel::selectCaptionItem(int index)
{
    // Only -1 is filtered out; other values go to the model as they are, so the caller must pass
    // the index of an existing item.
    if (index == -1 || !isCaptionValid())
        return;
    disconnectControls();
    m_itemIndex = index;
    showSelectedItem();
    connectControls();
}

void CKSCompoundCaptionEditPanel::showSelectedItem()
{
    // Reads all three properties through m_itemIndex, so the index must be set first. Callers also
    // disconnect the handlers first, since setPlainText emits textChanged.
    m_color = colorFromEkColor(m_caption->getTextColor(m_itemIndex));
    form->textEdit->setPlainText(m_caption->getText(m_itemIndex));
    showFontFamily(m_caption->getFontFamily(m_itemIndex));
    form->btn_TextColor->setColor(m_color);
}

void CKSCompoundCaptionEditPanel::showFontFamily(const QString& family)
{
    const QString name = CKSCaptionFontList::nameOfFamily(m_fontFamilyByName, family);
    // A family without an entry in the name map leaves the combo on its present font.
    if (!name.isEmpty())
        form->comBox_Font->setCurrentText(name);
}

void CKSCompoundCaptionEditPanel::showTranslation()
{
    const QPointF translation = m_caption->getCaptionTranslation();
    // Each box is changed with its handler named, so that showing a position the model already has
    // does not come back as a new move.
    KSChangeWithoutHandler(form->spinbox_X, kCompoundSpinBoxValueChanged, this,
                           &CKSCompoundCaptionEditPanel::onSpinboxValueChange,
                           [&] { form->spinbox_X->setValue(translation.x()); });
    KSChangeWithoutHandler(form->spinbox_Y, kCompoundSpinBoxValueChanged, this,
                           &CKSCompoundCaptionEditPanel::onSpinboxValueChange,
                           [&] { form->spinbox_Y->setValue(translation.y()); });
}

bool CKSCompoundCaptionEditPanel::captionCentre(QPointF* centre) const
{
    std::vector<QPointF> corners;
    m_caption->getCompoundBoundingVertices(kGroupBox, corners);
    // Corners 0 and 2 are taken as opposite ends of a diagonal, whose midpoint is the centre even
    // when the box is turned: (0, 0) and (100, 40) give (50, 20). With fewer than four corners
    // centre is left untouched, so callers must check the result.
    if (corners.size() < 4)
        return false;
    *centre = (corners[0] + corners[2]) * 0.5;
    return true;
}

void CKSCompoundCaptionEditPanel::onTextEditTextChange()
{
    // When the model refuses the text, neither signal is sent and no undo step is asked for. An
    // accepted change asks for one each time the text changes, not once per editing session.
    if (!isCaptionValid() || !m_caption->setText(m_itemIndex, KSTypedText(form->textEdit)))
        return;
    emit signalCaptionChange(m_caption, CompoundCaptionText);
    emit signalSaveCurrentOperator(kCompoundCaptionChange);
}

void CKSCompoundCaptionEditPanel::onComBoxFontChange(QString /*curText*/)
{
    if (!isCaptionValid())
        return;
    // The signal's text is the display name, but the model takes a family, so the data of the
    // current entry is used. QComboBox has already moved to the new entry when it emits the
    // signal.
    const QString family = form->comBox_Font->currentData().toString();
    if (!m_caption->setFontFamily(m_itemIndex, family))
        return;
    emit signalCaptionChange(m_caption, CompoundCaptionFont);
    emit signalSaveCurrentOperator(kCompoundCaptionChange);
}

void CKSCompoundCaptionEditPanel::onBtnColorChange(QColor color)
{
    if (!isCaptionValid())
        return;
    if (sender() == form->btn_TextColor) {
        // The palette has no transparency: the item keeps its own, read
        // from the model so that repeated picks cannot wear it down.
        SEkColor picked = ekColorFromColor(color);
        picked.alpha = m_caption->getTextColor(m_itemIndex).alpha;
        if (!m_caption->setTextColor(m_itemIndex, picked))
            return;
        // Read back from the model, so m_color holds the colour actually stored, with the item's
        // own alpha.
        m_color = colorFromEkColor(m_caption->getTextColor(m_itemIndex));
    }
    emit signalCaptionChange(m_caption, CompoundCaptionColor);
    emit signalSaveCurrentOperator(kCompoundCaptionChange);
}

void CKSCompoundCaptionEditPanel::onColorBtnInit()
{
    if (sender() == form->btn_TextColor)
        form->btn_TextColor->initPalette();
}

// Runs for every step of a drag and only reports the change. The undo step waits for
// onSliderMouseRelease, so a long drag is recorded once. Without a centre to turn or scale about,
// the model is left alone and nothing is emitted.
void CKSCompoundCaptionEditPanel::onSliderValueChange(int value)
{
    if (!isCaptionValid())
        return;
    // The sliders work in whole degrees and whole percent.
    const float shown = float(value / 100);
    QPointF centre;
    EDITOPERATION operation = EditOther;
    if (sender() == form->slider_rotate) {
        if (!captionCentre(&centre))
            return;
        m_caption->rotateCaption(shown - m_caption->getRotationZ(), centre);
        // Turning about the centre moves the group's origin.
        showTranslation();
        operation = CompoundCaptionRotate;
    }
    else if (sender() == form->slider_zoom) {
        if (!captionCentre(&centre))
            return;
        m_caption->scaleCaption(shown / 100 / m_caption->getScaleX(), centre);
        operation = CompoundCaptionScale;
    }
    emit signalCaptionChange(m_caption, operation);
}

void CKSCompoundCaptionEditPanel::onSpinboxValueChange(double value)
{
    if (!isCaptionValid())
        return;
    // The group moves in whole units.
    const QPointF translation = m_caption->getCaptionTranslation();
    // The box holds an absolute position but the model takes an offset: with x at 10, entering 25
    // moves the group by 15. The other axis gets 0 and stays put. A difference below 1 is cut to
    // 0. The undo step is left to onSpinboxMouseRelease.
    if (sender() == form->spinbox_X)
        m_caption->translateCaption(QPointF(std::trunc(value - translation.x()), 0));
    else if (sender() == form->spinbox_Y)
        m_caption->translateCaption(QPointF(0, std::trunc(value - translation.y())));
    emit signalCaptionChange(m_caption, CompoundCaptionTranslate);
}

void CKSCompoundCaptionEditPanel::onSliderMouseRelease()
{
    // The step name comes from the tag set in initConnections, so a slider added there needs its
    // own tag. A direct call has no sender and emits nothing.
    if (auto* slider = qobject_cast<CKSIntSlider*>(sender()))
        emit signalSaveCurrentOperator(slider->tag("operator"));
}

void CKSCompoundCaptionEditPanel::onSpinboxMouseRelease()
{
    emit signalSaveCurrentOperator(kCompoundCaptionChange);
}

// The centre is fetched before the turn, as the pivot must come from the box as it stands. The
// position boxes are refreshed last, because the turn also shifts the translation.
void CKSCompoundCaptionEditPanel::rotationChangebyPlayPanel(float degrees)
{
    QPointF centre;
    if (!isCaptionValid() || !captionCentre(&centre))
        return;
    m_caption->rotateCaption(degrees - std::trunc(m_caption->getRotationZ()), centre);
    KSChangeWithoutHandler(form->slider_rotate, &CKSIntSlider::valueChanged, this,
                           &CKSCompoundCaptionEditPanel::onSliderValueChange,
                           [&] { form->slider_rotate->setValue(degrees); });
    showTranslation();
}

void CKSCompoundCaptionEditPanel::translationChangebyPlayPanel(CEkPointF offset)
{
    if (!isCaptionValid())
        return;
    // The offset is relative and is passed on unchanged, fractions included, unlike moves made
    // with the spin boxes.
    m_caption->translateCaption(QPointF(offset.x, offset.y));
    showTranslation();
}

void CKSCompoundCaptionEditPanel::scaleChangebyPlayPanel(float scaleX, float scaleY)
{
    QPointF centre;
    if (!isCaptionValid() || !captionCentre(&centre))
        return;
    const float current = m_caption->getScaleX();
    // The comparison is with the scale in the model, not with the last report, so skipped small
    // steps still add up: from 1.0, a report of 1.05 is dropped but 1.2 is applied.
    if (std::fabs(scaleX - current) < kScaleJitter)
        return;
    // The model takes a factor, not a target: going from 2.0 to 3.0 passes 1.5. That factor comes
    // from scaleX alone, while the slider shows the larger of the two scales as a percentage.
    m_caption->scaleCaption(scaleX / current, centre);
    KSChangeWithoutHandler(form->slider_zoom, &CKSIntSlider::valueChanged, this,
                           &CKSCompoundCaptionEditPanel::onSliderValueChange,
                           [&] { form->slider_zoom->setValue(std::max(scaleX, scaleY) * 100); });
}

#include "moc_KSCompoundCaptionEditPanel.cpp"
