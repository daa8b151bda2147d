/*
 * Shows the current colour on a button and lets the user replace it from a pop-up palette or a
 * colour dialog. The constructor builds the closed button alone; initPalette() adds the pop-up
 * later, once. Both ways of choosing end alike: the colour is stored, the swatch label repainted,
 * the palette marks renewed and signalColorChange emitted. The file also converts between the
 * engine's float colours and QColor.
 */
#include "app/player/controls/KSColorToolButton.h"

#include "app/player/controls/KSColorPalette.h"
#include "app/player/dialogs/KSColorDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>
#include <array>

namespace {

constexpr int kPaletteColumns = 10;

const char kButtonStyle[] =
    "QToolButton{background: transparent;}"
    "QWidget#colorContainer{background:#56565A; border-radius: 2px;}"
    "QWidget#popContainer{background:#1B1B1C; border-radius: 2px; border: 1px solid #56565A;}"
    "QToolButton#btn_more{background: #3E3E3E; border-radius: 4px;}"
    "QToolButton#btn_more:hover{background: #2D2D2D;}";
const char kWhiteSwatchStyle[] = "background:#FFFFFF;border-radius: 2px;";

// Wraps the content in a box that the #colorContainer style rule can paint. A plain QWidget draws
// a style sheet background only with WA_StyledBackground, and WA_TransparentForMouseEvents lets
// clicks on the box and its label reach the tool button beneath. The layout makes the content a
// child of the box.
QWidget* colorContainer(QWidget* parent, QWidget* content, const QMargins& margins)
{
    auto* container = new QWidget(parent);
    container->setObjectName("colorContainer");
    container->setAttribute(Qt::WA_StyledBackground);
    container->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(margins);
    layout->addWidget(content);
    return container;
}

// Clamps before the cast, which truncates: 0.5 gives 127.5 and becomes 127, while 1.2 gives 306
// and becomes 255.
int toColorComponent(float value)
{
    return int(std::clamp(value * 255.0f, 0.0f, 255.0f));
}

} // namespace

CKSColorToolButton::CKSColorToolButton(QWidget* parent) : QToolButton(parent)
{
    setObjectName("ColorButton");
    setPopupMode(QToolButton::InstantPopup);

    swatchLabel = new QLabel(this);
    QWidget* swatchBox = colorContainer(this, swatchLabel, QMargins(5, 3, 5, 3));

    auto* arrow = new QLabel(this);
    arrow->setObjectName("labelArrow");
    arrow->setPixmap(
        QPixmap(":/res/images/common/arrow_down.png").scaledToWidth(8, Qt::SmoothTransformation));
    QWidget* arrowBox = colorContainer(this, arrow, QMargins(2, 5, 2, 5));
    arrowBox->setFixedWidth(12);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(swatchBox);
    layout->addWidget(arrowBox);

    applyBaseStyle();
}

void CKSColorToolButton::applyBaseStyle()
{
    color = QColor("#FFFFFF");
    setStyleSheet(kButtonStyle);
    swatchLabel->setStyleSheet(kWhiteSwatchStyle);
}

// Builds the pop-up on the first call; later calls return at once, so neither the swatches nor the
// connections are doubled.
void CKSColorToolButton::initPalette()
{
    if (paletteBuilt)
        return;
    popupAction = new QWidgetAction(this);
    popupMenu = new QMenu(this);
    paletteLayout = new QGridLayout;
    buttonGroup = new QButtonGroup(this);
    popContainer = new QWidget(this);
    popContainer->setObjectName("popContainer");
    popContainer->setAttribute(Qt::WA_StyledBackground);

    for (int i = 0; i < int(kKSColorPalette.size()); ++i) {
        auto* swatch = new QToolButton(popContainer);
        swatch->setObjectName("btn_color");
        swatch->setToolButtonStyle(Qt::ToolButtonIconOnly);
        swatch->setFixedSize(20, 20);
        // Row and column come from the index: colour 23 lands in row 2, column 3.
        paletteLayout->addWidget(swatch, i / kPaletteColumns, i % kPaletteColumns);
        // The group lets one slot serve the whole palette. The "More..." button stays out of it,
        // since it has no entry in swatchColors.
        buttonGroup->addButton(swatch);
        swatchColors.insert(swatch, kKSColorPalette[i]);
        // White starts marked.
        swatch->setStyleSheet(QString("background: %1; border: 1px solid %2;border-radius: 2px;")
                                  .arg(kKSColorPalette[i], i == 0 ? "#007AFF" : "transparent"));
    }

    moreButton = new QToolButton(popContainer);
    moreButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    moreButton->setText(tr("More..."));
    moreButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    moreButton->setObjectName("btn_more");
    // The 65 colours fill rows 0 to 5 and the first five cells of row 6; this button spans the
    // five cells left over.
    paletteLayout->addWidget(moreButton, 6, 5, 1, 5);

    popContainer->setLayout(paletteLayout);
    // The action takes ownership of the container, and with it the swatches inside.
    popupAction->setDefaultWidget(popContainer);
    popupMenu->addAction(popupAction);
    setMenu(popupMenu);

    // The palette takes the button's style; the swatch keeps showing the
    // colour set before, which is the caption's, not the default white.
    setStyleSheet(kButtonStyle);

    connect(buttonGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSColorToolButton::on_btnClicked);
    connect(moreButton, &QToolButton::clicked, this, &CKSColorToolButton::on_clicked);

    // Set before click(), so that a call back into initPalette() from there finds the palette
    // built.
    paletteBuilt = true;
    click();
}

// Emits no signal, so a panel can load a caption's colour without it coming back as a user's
// choice. The palette marks stay as they were.
void CKSColorToolButton::setColor(const QColor& newColor)
{
    color = newColor;
    showSwatchColor();
}

void CKSColorToolButton::showSwatchColor()
{
    swatchLabel->setStyleSheet(QString("background-color:rgba(%1,%2,%3,%4);border-radius: 2px;")
                                   .arg(color.red())
                                   .arg(color.green())
                                   .arg(color.blue())
                                   .arg(color.alpha()));
}

void CKSColorToolButton::markSwatch(QAbstractButton* button, bool marked)
{
    button->setStyleSheet(QString("background: %1; border: 1px solid %2; border-radius: 2px;")
                              .arg(swatchColors.value(button), marked ? "#007AFF" : "transparent"));
}

// Restyles the whole palette, so the mark leaves the earlier swatch as it reaches the clicked one.
// Going by button and not by colour marks just one of the two equal greys.
void CKSColorToolButton::on_btnClicked(QAbstractButton* btn)
{
    for (auto it = swatchColors.cbegin(); it != swatchColors.cend(); ++it) {
        markSwatch(it.key(), it.key() == btn);
        if (it.key() == btn)
            color = QColor(it.value());
    }
    showSwatchColor();
    emit signalColorChange(color);
}

void CKSColorToolButton::on_clicked()
{
    auto* dialog = new CKSColorDialog;
    // Connected before exec(), which blocks until the dialog closes, so a colour change made in
    // the open dialog is applied and signalled right away.
    connect(dialog, &CKSColorDialog::currentColorChanged, this,
            &CKSColorToolButton::on_colorSelected);
    dialog->exec();
}

void CKSColorToolButton::on_colorSelected(QColor picked)
{
    color = picked;
    showSwatchColor();
    // name() gives #rrggbb in one letter case and without alpha, so a translucent pick still marks
    // its opaque match. Picking #989898 marks both greys; a colour outside the palette clears the
    // marks.
    for (auto it = swatchColors.cbegin(); it != swatchColors.cend(); ++it)
        markSwatch(it.key(), QColor(it.value()).name() == picked.name());
    emit signalColorChange(color);
}

QColor colorFromEkColor(const SEkColor& ek)
{
    return QColor(toColorComponent(ek.red), toColorComponent(ek.green), toColorComponent(ek.blue),
                  toColorComponent(ek.alpha));
}

// Needs no clamping, as QColor's components already lie in 0..1. A round trip can lose precision:
// 0.5 becomes 127 and returns as about 0.498.
SEkColor ekColorFromColor(const QColor& color)
{
    return SEkColor{float(color.redF()), float(color.greenF()), float(color.blueF()),
                    float(color.alphaF())};
}

#include "moc_KSColorToolButton.cpp"
