/*
 * Builds the widget tree of the compound caption panel and stores the widgets the panel works with
 * in the Form fields. setupUi stacks a title bar over a container holding the text box, the font
 * and colour grid, the position row and the two slider rows. It creates the labels without text
 * and calls retranslateUi last to fill them, so that function can run only once all the labels
 * exist. Ranges, values and connections are not set here but in the panel class.
 */
#include "app/panels/compound/KSCompoundCaptionEditPanelForm.h"

#include "app/panels/KSNamedWidget.h"
#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Gives a new spacer on each call, because the layout that receives it takes ownership; one item
// must not be put into two layouts.
QSpacerItem* compoundStretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// A slider row whose label keeps a fixed width, so the sliders line up.
QHBoxLayout* sliderRow(QWidget* parent, QLabel** label, CKSIntSlider* slider)
{
    // The row has no parent yet, so the caller must add it to a layout, which then owns it. The
    // new label is handed back through the pointer so that retranslateUi can set its text.
    auto* row = new QHBoxLayout;
    *label = new QLabel(parent);
    // At least 40 wide; a longer translation is not cut.
    (*label)->setMinimumWidth(40);
    row->addWidget(*label);
    row->addWidget(slider);
    return row;
}

} // namespace

void CKSCompoundCaptionEditPanel::Form::setupUi(CKSCompoundCaptionEditPanel* panel)
{
    panel->setObjectName("CKSCompoundCaptionEditPanel");
    panel->resize(459, 349);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    widget_title = KSNamedWidget<QWidget>(panel, "widget_title");
    // With no spacing or margins in the column, the container gets all the remaining height: 309
    // of the initial 349.
    widget_title->setFixedHeight(40);
    widget_container = KSNamedWidget<QWidget>(panel, "widget_container");
    auto* content = new QVBoxLayout(widget_container);
    content->setSpacing(12);
    content->setContentsMargins(15, 9, 15, 0);

    textEdit = KSNamedWidget<QTextEdit>(widget_container, "textEdit");
    // Plain text only, as in the caption page.
    textEdit->setAcceptRichText(false);
    textEdit->setMaximumHeight(98);
    content->addWidget(textEdit);

    // Column 2 holds only stretches, which take up spare width so that the font and colour
    // controls stay near their labels.
    auto* grid = new QGridLayout;
    labelFont = new QLabel(widget_container);
    comBox_Font = KSNamedWidget<QComboBox>(widget_container, "comBox_Font");
    comBox_Font->setMinimumWidth(100);
    labelColor = new QLabel(widget_container);
    btn_TextColor = KSNamedWidget<CKSColorToolButton>(widget_container, "btn_TextColor");
    btn_TextColor->setFixedWidth(72);
    btn_TextColor->setMaximumHeight(22);
    grid->addWidget(labelFont, 0, 0);
    grid->addWidget(comBox_Font, 0, 1);
    grid->addItem(compoundStretch(), 0, 2);
    grid->addWidget(labelColor, 1, 0);
    grid->addWidget(btn_TextColor, 1, 1);
    grid->addItem(compoundStretch(), 1, 2);
    content->addLayout(grid);

    auto* line = KSNamedWidget<QFrame>(widget_container, "line_compoundcaption");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setContentsMargins(0, 0, 0, 0);
    content->addWidget(line);

    auto* position = new QHBoxLayout;
    labelPos = new QLabel(widget_container);
    labelX = new QLabel(widget_container);
    spinbox_X = KSNamedWidget<CKSDoubleSpinBox>(widget_container, "spinbox_X");
    labelY = new QLabel(widget_container);
    spinbox_Y = KSNamedWidget<CKSDoubleSpinBox>(widget_container, "spinbox_Y");
    // The casts give the braced list a single element type; with QLabel and CKSDoubleSpinBox
    // pointers mixed, the compiler could not deduce one. The list order is the order on screen.
    for (QWidget* widget : {static_cast<QWidget*>(labelPos), static_cast<QWidget*>(labelX),
                            static_cast<QWidget*>(spinbox_X), static_cast<QWidget*>(labelY),
                            static_cast<QWidget*>(spinbox_Y)})
        position->addWidget(widget);
    position->addItem(compoundStretch());
    content->addLayout(position);

    slider_rotate = KSNamedWidget<CKSIntSlider>(widget_container, "slider_rotate");
    content->addLayout(sliderRow(widget_container, &labelRotate, slider_rotate));
    slider_zoom = KSNamedWidget<CKSIntSlider>(widget_container, "slider_zoom");
    content->addLayout(sliderRow(widget_container, &labelZoom, slider_zoom));
    // Takes up spare height below the sliders, so the rows stay together at the top when the panel
    // grows.
    content->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    column->addWidget(widget_title);
    column->addWidget(widget_container);
    retranslateUi(panel);
}

// Sets only texts, so it can be called again after a language change without rebuilding widgets.
// tr is called through the panel class, which makes that class the translation context under which
// these strings are looked up.
void CKSCompoundCaptionEditPanel::Form::retranslateUi(CKSCompoundCaptionEditPanel* panel)
{
    panel->setWindowTitle(CKSCompoundCaptionEditPanel::tr("Frame"));
    labelFont->setText(CKSCompoundCaptionEditPanel::tr("Font"));
    labelColor->setText(CKSCompoundCaptionEditPanel::tr("Color"));
    btn_TextColor->setText(QString());
    labelPos->setText(CKSCompoundCaptionEditPanel::tr("Pos"));
    labelX->setText(CKSCompoundCaptionEditPanel::tr("X:"));
    labelY->setText(CKSCompoundCaptionEditPanel::tr("Y:"));
    labelRotate->setText(CKSCompoundCaptionEditPanel::tr("Rotate"));
    labelZoom->setText(CKSCompoundCaptionEditPanel::tr("Zoom"));
}
