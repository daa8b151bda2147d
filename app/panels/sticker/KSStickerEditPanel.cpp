/*
 * Drives the sticker's Edit page: a changed control is written to the bound sticker at once and
 * announced with signalStickerChange, while signalSaveCurrentOperator follows on a mouse release
 * or button click. setSticker does the one-time set-up on its first call, then refreshes both
 * pages with the edit handlers disconnected. Changes from the player run the other way, sticker
 * first and controls second. Handlers that write to the sticker check isStickerValid first,
 * because the sticker can be destroyed while the panel still holds it.
 */
#include "app/panels/sticker/KSStickerEditPanel.h"

#include "app/browser/KSAssetItemInfo.h"
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/sticker/KSStickerEditPanelForm.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"
#include "app/timeline/KSTrackSticker.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Step name for edits without a slider tag: flip, mute and a move made with a position box.
const char* const kStickerChange = "sticker change";
const char* const kOperator = "operator";

// Names the double signal once, so that connect, disconnect and KSChangeWithoutHandler all refer
// to the same connection.
const auto kStickerSpinBoxValueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);

} // namespace

// setupUi has to run first, since the connects use the widgets it puts into the form. These two
// buttons stay connected for good: they report clicked, which setChecked does not emit, so
// refreshEdit can set them without writing back to the sticker.
CKSStickerEditPanel::CKSStickerEditPanel(QWidget* parent) : QFrame(parent), form(new Form)
{
    form->setupUi(this);
    connect(form->btn_stickerreverse, &QPushButton::clicked, this,
            &CKSStickerEditPanel::on_btn_stickerreverse_clicked);
    connect(form->btn_stickervoice, &QRadioButton::clicked, this,
            &CKSStickerEditPanel::on_btn_stickervoice_clicked);
}

// The header only declares Form, so the delete has to be in a file that includes its full
// definition.
CKSStickerEditPanel::~CKSStickerEditPanel()
{
    delete form;
}

// The QPointer turns null when the sticker is destroyed. The flag stops handlers that already run
// during the first setSticker from using the sticker before set-up is complete.
bool CKSStickerEditPanel::isStickerValid() const
{
    return m_sticker && m_initialised;
}

void CKSStickerEditPanel::initConnections()
{
    for (QWidget* watched : {static_cast<QWidget*>(form->slider_StickerRotate),
                             static_cast<QWidget*>(form->slider_StickerZoom),
                             static_cast<QWidget*>(form->slider_animationTime),
                             static_cast<QWidget*>(form->spinbox_StickerX),
                             static_cast<QWidget*>(form->spinbox_StickerY)})
        watched->installEventFilter(this);
    // A position box's field takes the mouse itself: the release that ends
    // a drag along it is seen there.
    for (CKSDoubleSpinBox* box : {form->spinbox_StickerX, form->spinbox_StickerY})
        box->findChild<QLineEdit*>()->installEventFilter(this);
    // The tag is the step name saved on release; eventFilter and onSliderMouseRelease read it back
    // under the same key.
    form->slider_StickerRotate->setTag(kOperator, "sticker rotate change");
    form->slider_StickerZoom->setTag(kOperator, "sticker zoom change");
    form->slider_animationTime->setTag(kOperator, "sticker animationtime change");
    for (CKSIntSlider* slider : {form->slider_StickerRotate, form->slider_StickerZoom})
        connect(slider, &CKSIntSlider::sliderMouseRelease, this,
                &CKSStickerEditPanel::onSliderMouseRelease);
}

void CKSStickerEditPanel::initTabButtons()
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto* row = new QHBoxLayout(form->widgetTitleSticker);
    row->setSpacing(6);
    row->setContentsMargins(6, 0, 0, 0);
    auto createTabButton = [&](const QString& text) {
        auto* button = new QToolButton(form->widgetTitleSticker);
        button->setObjectName("btn_12px");
        button->setText(text);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        group->addButton(button);
        row->addWidget(button);
        return button;
    };
    m_btnEdit = createTabButton(tr("Edit"));
    m_btnAnimation = createTabButton(tr("Animation"));
    // Sticker animations are not offered yet; the page is kept up to date.
    m_btnAnimation->hide();
    row->addStretch();
    row->addStretch();
    connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSStickerEditPanel::on_btnClicked);
    // Clicked only after the connect, so that on_btnClicked runs and the stack shows the page of
    // the checked button.
    m_btnEdit->click();
}

void CKSStickerEditPanel::connectEditControls()
{
    for (CKSIntSlider* slider : {form->slider_StickerRotate, form->slider_StickerZoom})
        connect(slider, &CKSIntSlider::valueChanged, this,
                &CKSStickerEditPanel::onSliderValueChange);
    for (CKSDoubleSpinBox* box : {form->spinbox_StickerX, form->spinbox_StickerY})
        connect(box, kStickerSpinBoxValueChanged, this, &CKSStickerEditPanel::onSpinboxValueChange);
}

// Has to mirror connectEditControls pair for pair. A connection left out here would be made a
// second time by the next setSticker, and its handler would then run twice for one change.
void CKSStickerEditPanel::disconnectEditControls()
{
    for (CKSIntSlider* slider : {form->slider_StickerRotate, form->slider_StickerZoom})
        disconnect(slider, &CKSIntSlider::valueChanged, this,
                   &CKSStickerEditPanel::onSliderValueChange);
    for (CKSDoubleSpinBox* box : {form->spinbox_StickerX, form->spinbox_StickerY})
        disconnect(box, kStickerSpinBoxValueChanged, this,
                   &CKSStickerEditPanel::onSpinboxValueChange);
}

void CKSStickerEditPanel::setSticker(CKSTrackSticker* sticker)
{
    m_sticker = sticker;
    if (!m_initialised) {
        initConnections();
        initTabButtons();
        initAnimationLists();
        form->slider_StickerRotate->setValue(0);
        form->slider_StickerRotate->setRange(0, 360);
        form->slider_StickerRotate->setSuffix(tr("'"));
        form->slider_StickerZoom->setValue(100);
        form->slider_StickerZoom->setRange(1, 500);
        form->slider_StickerZoom->setSuffix("%");
        // QDoubleSpinBox clamps setValue to its range, which is 0 to 99.99 by default; negative or
        // larger positions need this wider one.
        form->spinbox_StickerX->setRange(-9999, 9999);
        form->spinbox_StickerY->setRange(-9999, 9999);
        // Set last: the click at the end of initAnimationLists reaches refreshAnimation, which has
        // to return early until everything is built.
        m_initialised = true;
    }
    if (!isStickerValid())
        return;
    // With the handlers connected, refreshEdit would change the sticker it reads: setting the X
    // box would store the new X together with the Y still shown for the previous sticker. On the
    // first call there is nothing to disconnect, which does no harm.
    disconnectEditControls();
    refreshEdit();
    refreshAnimation();
    connectEditControls();
}

void CKSStickerEditPanel::refreshEdit()
{
    form->slider_StickerRotate->setValue(m_sticker->getRotationZ());
    // The sticker holds a factor and the slider a percentage: 1.5 shows as 150.
    form->slider_StickerZoom->setValue(m_sticker->getScale() * 100);
    form->btn_stickerreverse->setChecked(m_sticker->getHorizontalFlip());
    const QPointF translation = m_sticker->getTranslation();
    form->spinbox_StickerX->setValue(translation.x());
    form->spinbox_StickerY->setValue(translation.y());
    form->btn_stickervoice->setVisible(m_sticker->hasAudio());
    form->btn_stickervoice->setChecked(m_sticker->getVolumeGain() <= 0);
}

// The value arrives in hundredths of the shown unit and the integer division drops the rest: 4550
// turns the sticker to 45 degrees, and 15000 on the zoom slider is 150 percent, a scale of 1.5.
// The sender decides which property is written.
void CKSStickerEditPanel::onSliderValueChange(int value)
{
    if (!isStickerValid())
        return;
    // The sliders work in whole degrees and whole percent.
    const int shown = value / 100;
    EDITOPERATION operation = EditOther;
    if (sender() == form->slider_StickerRotate) {
        m_sticker->setRotationZ(float(shown));
        operation = StickerRotate;
    }
    else if (sender() == form->slider_StickerZoom) {
        m_sticker->setScale(shown / 100.0f);
        operation = StickerScale;
    }
    emit signalStickerChange(m_sticker, operation);
}

// setTranslation takes both coordinates, so the one that did not change is read from the other
// box. The boxes must therefore agree with the sticker before either handler runs.
void CKSStickerEditPanel::onSpinboxValueChange(double value)
{
    if (!isStickerValid())
        return;
    if (sender() == form->spinbox_StickerX)
        m_sticker->setTranslation(QPointF(value, form->spinbox_StickerY->value()));
    else if (sender() == form->spinbox_StickerY)
        m_sticker->setTranslation(QPointF(form->spinbox_StickerX->value(), value));
    emit signalStickerChange(m_sticker, StickerTranslate);
}

void CKSStickerEditPanel::on_btn_stickerreverse_clicked()
{
    if (!isStickerValid())
        return;
    m_sticker->setHorizontalFlip(form->btn_stickerreverse->isChecked());
    emit signalStickerChange(m_sticker, EditOther);
    emit signalSaveCurrentOperator(kStickerChange);
}

void CKSStickerEditPanel::on_btn_stickervoice_clicked()
{
    if (!isStickerValid())
        return;
    const bool muted = form->btn_stickervoice->isChecked();
    qDebug() << "ui->btn_stickervoice->isChecked()" << muted;
    // The button knows two gains only: checked writes 0 and unchecked writes 1. refreshEdit shows
    // a gain of 0 or less as muted.
    m_sticker->setVolumeGain(muted ? 0.0f : 1.0f);
    emit signalStickerChange(m_sticker, EditOther);
    emit signalSaveCurrentOperator(kStickerChange);
}

// Accepts null because eventFilter also passes the parent of the watched object, which is how a
// box's inner field is recognised.
bool CKSStickerEditPanel::isPositionBox(const QObject* obj) const
{
    return obj && (obj == form->spinbox_StickerX || obj == form->spinbox_StickerY);
}

bool CKSStickerEditPanel::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        QString name;
        if (obj == form->slider_StickerRotate || obj == form->slider_StickerZoom ||
            obj == form->slider_animationTime)
            name = static_cast<CKSSliderPair*>(obj)->tag(kOperator);
        else if (isPositionBox(obj) || isPositionBox(obj->parent()))
            name = kStickerChange;
        // An empty name means the release belongs to no edit control. The event is not consumed
        // here; it goes on to QFrame's filter and then to the widget.
        if (!name.isEmpty())
            emit signalSaveCurrentOperator(name);
    }
    return QFrame::eventFilter(obj, event);
}

// Both slider classes are handled through CKSSliderPair, so this one slot also serves the
// animation time slider.
void CKSStickerEditPanel::onSliderMouseRelease()
{
    if (auto* slider = qobject_cast<CKSSliderPair*>(sender()))
        emit signalSaveCurrentOperator(slider->tag(kOperator));
}

// The sticker gets the exact angle. The slider is then set with its handler held off, because that
// handler would write whole degrees back, 45 for 45.5, and emit signalStickerChange.
void CKSStickerEditPanel::rotationChangebyPlayPanel(float degrees)
{
    if (!isStickerValid())
        return;
    m_sticker->setRotationZ(degrees);
    KSChangeWithoutHandler(form->slider_StickerRotate, &CKSIntSlider::valueChanged, this,
                           &CKSStickerEditPanel::onSliderValueChange,
                           [&] { form->slider_StickerRotate->setValue(degrees); });
}

// The offset is relative, so the resulting position is read back from the sticker for the boxes.
// Each box is set with its handler held off; otherwise the X box would write the new X with the
// old Y and undo half of the move.
void CKSStickerEditPanel::translationChangebyPlayPanel(CEkPointF offset)
{
    if (!isStickerValid())
        return;
    m_sticker->translateAnimatedSticker(QPointF(offset.x, offset.y));
    const QPointF translation = m_sticker->getTranslation();
    KSChangeWithoutHandler(form->spinbox_StickerX, kStickerSpinBoxValueChanged, this,
                           &CKSStickerEditPanel::onSpinboxValueChange,
                           [&] { form->spinbox_StickerX->setValue(translation.x()); });
    KSChangeWithoutHandler(form->spinbox_StickerY, kStickerSpinBoxValueChanged, this,
                           &CKSStickerEditPanel::onSpinboxValueChange,
                           [&] { form->spinbox_StickerY->setValue(translation.y()); });
}

// The sticker keeps the exact factor while the slider shows it cut to whole percent: 1.255 appears
// as 125. Holding the handler off keeps that cut value from reaching the sticker.
void CKSStickerEditPanel::scaleChangebyPlayPanel(float scale)
{
    if (!isStickerValid())
        return;
    m_sticker->setScale(scale);
    KSChangeWithoutHandler(form->slider_StickerZoom, &CKSIntSlider::valueChanged, this,
                           &CKSStickerEditPanel::onSliderValueChange,
                           [&] { form->slider_StickerZoom->setValue(int(scale * 100)); });
}

void CKSStickerEditPanel::on_btnClicked(QAbstractButton* btn)
{
    if (btn == m_btnEdit)
        form->stackedWidget->setCurrentWidget(form->pageSticker_Edit);
    else if (btn == m_btnAnimation)
        form->stackedWidget->setCurrentWidget(form->pageSticker_Animation);
}

#include "moc_KSStickerEditPanel.cpp"
