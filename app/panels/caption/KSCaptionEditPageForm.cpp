/*
 * Builds the widget tree of the caption edit page in code: a tab bar, a stack of four pages and a
 * bottom bar with the reset button. build() calls the other builders in a fixed order, because
 * each one hangs its widgets on something that an earlier step has created. The Qt parent chain
 * owns the widgets, and the Form merely keeps raw pointers to them. No signals are connected and
 * no slider or spin box ranges are set here. The list functions at the end hand out the controls
 * of one kind, so that a caller can treat them alike.
 */
#include "app/panels/caption/KSCaptionEditPageForm.h"

#include "app/player/controls/KSColorToolButton.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSIntSlider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parent given at construction owns the widget. The object name is what #name selectors in a
// style sheet match, so changing one of these strings can silently drop the styling.
template <class Widget>
Widget* pageNamed(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// Checkable, so that the button can show which page is open; unchecking the other tabs is left to
// the exclusive group in buildTabBar().
QPushButton* tabButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = pageNamed<QPushButton>(parent, name);
    button->setText(text);
    button->setCheckable(true);
    button->setFlat(true);
    return button;
}

CKSColorToolButton* colorButton(QWidget* parent, const char* name)
{
    auto* button = pageNamed<CKSColorToolButton>(parent, name);
    button->setFixedSize(72, 22);
    return button;
}

QFrame* pageSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet("color: #363636");
    return line;
}

// A group of labelled sliders under a check box.
QWidget* sliderGroup(QWidget* parent, const char* name,
                     const QList<QPair<QString, CKSIntSlider*>>& rows)
{
    auto* group = pageNamed<QWidget>(parent, name);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    // The list order is the order on screen: entry i puts its label in column 0 and its slider in
    // column 1 of row i.
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(rows[row].first, group), row, 0);
        // The sliders arrive as children of another widget. Moving them here makes the group their
        // parent, so hiding or disabling the group acts on labels and sliders together.
        rows[row].second->setParent(group);
        grid->addWidget(rows[row].second, row, 1);
    }
    return group;
}

} // namespace

void CKSCaptionEditPage::Form::build(CKSCaptionEditPage* page)
{
    page->setObjectName("CKSCaptionEditPage");
    page->resize(355, 500);
    // The layout has to be installed first: buildTabBar() fetches it back through page->layout()
    // and would work on a null pointer without it.
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    // The tab bar adds itself to the column at once and so ends up on top; the stack and the
    // bottom bar follow at the end of this method.
    buildTabBar(page);
    // Has to exist before the pages are built, as each of them takes the stack as its parent.
    stackedWidget_Edit = pageNamed<QStackedWidget>(page, "stackedWidget_Edit");
    buildTextPage();
    buildArrangePage();
    pageEdit_Bubble = pageNamed<QWidget>(stackedWidget_Edit, "pageEdit_Bubble");
    // Only an empty row with side margins is made here. The pointer is kept in the Form so that
    // content can be put into it from outside.
    bubbleLayout = new QHBoxLayout(pageEdit_Bubble);
    bubbleLayout->setContentsMargins(15, 0, 15, 0);
    pageEdit_Wordart = pageNamed<QWidget>(stackedWidget_Edit, "pageEdit_Wordart");
    wordartLayout = new QHBoxLayout(pageEdit_Wordart);
    wordartLayout->setContentsMargins(15, 0, 15, 0);
    // Being a child of the stack does not make a widget one of its pages; addWidget() does. The
    // order fixes the indexes: text 0, arrange 1, bubble 2, wordart 3, in step with the tab
    // buttons.
    for (QWidget* tab : {pageEdit_Text, pageEdit_Arrange, pageEdit_Bubble, pageEdit_Wordart})
        stackedWidget_Edit->addWidget(tab);
    stackedWidget_Edit->setCurrentIndex(0);
    buildBottomBar(page);
    column->addWidget(stackedWidget_Edit);
    column->addWidget(widget_bottonBtns);
}

void CKSCaptionEditPage::Form::buildTabBar(CKSCaptionEditPage* page)
{
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(0);
    row->setContentsMargins(15, 0, 15, 0);
    btn_Text = tabButton(bar, "btn_Text", CKSCaptionEditPage::tr("Text"));
    btn_Arrange = tabButton(bar, "btn_Arrange", CKSCaptionEditPage::tr("Arrange"));
    btn_Bubble = tabButton(bar, "btn_Bubble", CKSCaptionEditPage::tr("Bubble"));
    btn_Wordart = tabButton(bar, "btn_Wordart", CKSCaptionEditPage::tr("Wordart"));
    // The buttons are added without ids, so Qt assigns negative ones, counting down from -2. An id
    // from this group therefore cannot serve as an index into the stack.
    tabGroup = new QButtonGroup(page);
    tabGroup->setExclusive(true);
    for (QPushButton* button : {btn_Text, btn_Arrange, btn_Bubble, btn_Wordart}) {
        tabGroup->addButton(button);
        row->addWidget(button);
    }
    // The cast is unchecked and relies on build() having given the page a QVBoxLayout.
    static_cast<QVBoxLayout*>(page->layout())->addWidget(bar);
}

// The text field stays in place above a scroll area, so only the settings below it scroll.
void CKSCaptionEditPage::Form::buildTextPage()
{
    pageEdit_Text = pageNamed<QWidget>(stackedWidget_Edit, "pageEdit_Text");
    auto* column = new QVBoxLayout(pageEdit_Text);
    column->setContentsMargins(15, 0, 15, 0);
    textEdit = pageNamed<QTextEdit>(pageEdit_Text, "textEdit");
    // A caption holds plain text: pasted colours, sizes and pictures would
    // show here and never in the caption (a picture as a hidden U+FFFC).
    textEdit->setAcceptRichText(false);
    textEdit->setMaximumHeight(98);
    // Declarations without a selector apply to the text edit and also to its child widgets.
    textEdit->setStyleSheet(
        "\tborder-radius: 2px;\n    background: #1B1D21;\n    border: 1px solid #363636;");
    auto* scroll = pageNamed<QScrollArea>(pageEdit_Text, "scrollArea");
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the width of the viewport. As the horizontal bar is off, a control whose
    // minimum width exceeds the panel would be cut off and could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* contents = pageNamed<QWidget>(scroll, "scrollAreaWidgetContents");
    // Both builders called below cast contents->layout() to QVBoxLayout, so this column must be in
    // place before they run.
    auto* contentsColumn = new QVBoxLayout(contents);
    contentsColumn->setContentsMargins(0, 0, 0, 0);
    buildTextGrid(contents);
    buildDecorations(contents);
    // Added after both builders, so that spare height collects at the bottom and the rows stay
    // packed at the top.
    contentsColumn->addStretch();
    // The scroll area takes ownership of the contents here and expects their layout to be set
    // already, hence the call comes after the filling.
    scroll->setWidget(contents);
    column->addWidget(textEdit);
    column->addWidget(scroll);
}

void CKSCaptionEditPage::Form::buildTextGrid(QWidget* contents)
{
    // The grid has no parent until addLayout() at the end hands it to the contents column. The
    // widgets are therefore parented to contents directly.
    auto* grid = new QGridLayout;
    comBox_Font = pageNamed<QComboBox>(contents, "comBox_Font");
    comBox_Font->setMinimumWidth(100);
    // With an explicit QListView as the popup, style sheet rules for its items take effect, which
    // the default popup of some styles ignores.
    comBox_Font->setView(new QListView(comBox_Font));

    auto* styles = new QHBoxLayout;
    styles->setSpacing(10);
    btnBold = pageNamed<QPushButton>(contents, "btnBold");
    btnUnderline = pageNamed<QPushButton>(contents, "btnUnderline");
    btnItalic = pageNamed<QPushButton>(contents, "btnItalic");
    // No button group joins these three, so bold, underline and italic can be checked in any
    // combination.
    for (QPushButton* button : {btnBold, btnUnderline, btnItalic}) {
        button->setFixedSize(24, 24);
        button->setCheckable(true);
        styles->addWidget(button);
    }
    styles->addStretch();

    btn_TextColor = colorButton(contents, "btn_TextColor");
    slider_opacity = pageNamed<CKSIntSlider>(contents, "slider_opacity");
    auto* position = new QHBoxLayout;
    spinbox_X = pageNamed<CKSDoubleSpinBox>(contents, "spinbox_X");
    spinbox_Y = pageNamed<CKSDoubleSpinBox>(contents, "spinbox_Y");
    position->addWidget(new QLabel("X", contents));
    position->addWidget(spinbox_X);
    position->addWidget(new QLabel("Y", contents));
    position->addWidget(spinbox_Y);
    slider_rotate = pageNamed<CKSIntSlider>(contents, "slider_rotate");
    slider_zoom = pageNamed<CKSIntSlider>(contents, "slider_zoom");

    // Labels and controls meet only through the row number: label i goes to row i, and the control
    // is added below with that number written by hand. "Pos" is entry 4, so the X and Y pair goes
    // to row 4. Inserting a label means renumbering the controls after it.
    const QStringList labels = {CKSCaptionEditPage::tr("Font"),    CKSCaptionEditPage::tr("Style"),
                                CKSCaptionEditPage::tr("Color"),   CKSCaptionEditPage::tr("Opacity"),
                                CKSCaptionEditPage::tr("Pos"),     CKSCaptionEditPage::tr("Rotate"),
                                CKSCaptionEditPage::tr("Zoom")};
    for (int row = 0; row < labels.size(); ++row)
        grid->addWidget(new QLabel(labels[row], contents), row, 0);
    grid->addWidget(comBox_Font, 0, 1);
    grid->addLayout(styles, 1, 1);
    // Without the alignment the fixed-size button would sit in the middle of its wider cell.
    grid->addWidget(btn_TextColor, 2, 1, Qt::AlignLeft);
    grid->addWidget(slider_opacity, 3, 1);
    grid->addLayout(position, 4, 1);
    grid->addWidget(slider_rotate, 5, 1);
    grid->addWidget(slider_zoom, 6, 1);
    static_cast<QVBoxLayout*>(contents->layout())->addLayout(grid);
}

// Adds two sections of the same shape, border and then background: a separator, a check box with
// its colour button at the right end, and a group of sliders.
void CKSCaptionEditPage::Form::buildDecorations(QWidget* contents)
{
    auto* column = static_cast<QVBoxLayout*>(contents->layout());
    // Each call appends to the column straight away, so a header has to be added before its slider
    // group; the other way round the sliders would stand above their own check box.
    auto addHeader = [&](QCheckBox* box, CKSColorToolButton* color) {
        // Both boxes start checked, in step with slider groups that are not hidden. Nothing here
        // links a box to its group.
        box->setChecked(true);
        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addStretch();
        row->addWidget(color);
        column->addWidget(pageSeparator(contents));
        column->addLayout(row);
    };
    checkBox_Border = pageNamed<QCheckBox>(contents, "checkBox_Border");
    checkBox_Border->setText(CKSCaptionEditPage::tr("Border"));
    btn_borderColor = colorButton(contents, "btn_borderColor");
    addHeader(checkBox_Border, btn_borderColor);
    slider_borderWidth = pageNamed<CKSIntSlider>(contents, "slider_borderWidth");
    slider_borderOpacity = pageNamed<CKSIntSlider>(contents, "slider_borderOpacity");
    widget_Border = sliderGroup(contents, "widget_Border",
                                {{CKSCaptionEditPage::tr("Width"), slider_borderWidth},
                                 {CKSCaptionEditPage::tr("Opacity"), slider_borderOpacity}});
    column->addWidget(widget_Border);

    checkBox_Backgound = pageNamed<QCheckBox>(contents, "checkBox_Backgound");
    checkBox_Backgound->setText(CKSCaptionEditPage::tr("Background"));
    btn_backgroundColor = colorButton(contents, "btn_backgroundColor");
    addHeader(checkBox_Backgound, btn_backgroundColor);
    slider_bgRadius = pageNamed<CKSIntSlider>(contents, "slider_bgRadius");
    slider_bgOpacity = pageNamed<CKSIntSlider>(contents, "slider_bgOpacity");
    widget_Backgound = sliderGroup(contents, "widget_Backgound",
                                   {{CKSCaptionEditPage::tr("Radius"), slider_bgRadius},
                                    {CKSCaptionEditPage::tr("Opacity"), slider_bgOpacity}});
    column->addWidget(widget_Backgound);
}

void CKSCaptionEditPage::Form::buildArrangePage()
{
    pageEdit_Arrange = pageNamed<QWidget>(stackedWidget_Edit, "pageEdit_Arrange");
    auto* column = new QVBoxLayout(pageEdit_Arrange);
    column->setSpacing(20);
    column->setContentsMargins(15, 15, 15, 0);

    auto* spacing = new QHBoxLayout;
    spinbox_letterSpacing = pageNamed<CKSDoubleSpinBox>(pageEdit_Arrange, "spinbox_letterSpacing");
    spinbox_lineSpacing = pageNamed<CKSDoubleSpinBox>(pageEdit_Arrange, "spinbox_lineSpacing");
    spacing->addWidget(new QLabel(CKSCaptionEditPage::tr("letterSpacing"), pageEdit_Arrange));
    spacing->addWidget(spinbox_letterSpacing);
    spacing->addWidget(new QLabel(CKSCaptionEditPage::tr("lineSpacing"), pageEdit_Arrange));
    spacing->addWidget(spinbox_lineSpacing);
    spacing->addStretch();

    auto* alignment = new QHBoxLayout;
    alignment->setSpacing(10);
    alignment->addWidget(new QLabel(CKSCaptionEditPage::tr("Alignment"), pageEdit_Arrange));
    // Two parallel arrays: buttons[i] is the address of the Form field to fill and names[i] the
    // object name for it. For i = 1 the button named "btn_sortHCenter" is stored in
    // btn_sortHCenter. A new button needs an entry at the same place in both arrays and a higher
    // loop bound.
    QToolButton** buttons[] = {&btn_sortleft, &btn_sortHCenter, &btn_sortRight,
                               &btn_sortUp,   &btn_sortVCenter, &btn_sortDown};
    const char* const names[] = {"btn_sortleft", "btn_sortHCenter", "btn_sortRight",
                                 "btn_sortUp",   "btn_sortVCenter", "btn_sortDown"};
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = pageNamed<QToolButton>(pageEdit_Arrange, names[i]);
        (*buttons[i])->setCheckable(true);
        (*buttons[i])->setFixedSize(24, 24);
        // The six buttons share no group, so checking one does not uncheck another by itself.
        alignment->addWidget(*buttons[i]);
    }
    alignment->addStretch();
    column->addLayout(spacing);
    column->addLayout(alignment);
    column->addStretch();
}

// Unlike the tab bar, this one does not add itself to the page; build() does that after the stack,
// which keeps it at the bottom.
void CKSCaptionEditPage::Form::buildBottomBar(CKSCaptionEditPage* page)
{
    widget_bottonBtns = pageNamed<QWidget>(page, "widget_bottonBtns");
    widget_bottonBtns->setFixedHeight(44);
    auto* row = new QHBoxLayout(widget_bottonBtns);
    row->setContentsMargins(0, 0, 15, 0);
    btn_captionEditReset = pageNamed<QPushButton>(widget_bottonBtns, "btn_captionEditReset");
    btn_captionEditReset->setText(CKSCaptionEditPage::tr("Reset"));
    btn_captionEditReset->setMinimumSize(90, 28);
    // The stretch in front pushes the button to the right edge, up to the margin of 15.
    row->addStretch();
    row->addWidget(btn_captionEditReset);
}

// The entries are null until build() has run. The background pair comes as opacity, radius, the
// reverse of its order on screen, so code that goes by index must follow this list and not the
// layout.
QList<CKSIntSlider*> CKSCaptionEditPage::Form::sliders() const
{
    return {slider_opacity,     slider_rotate,    slider_zoom,    slider_borderWidth,
            slider_borderOpacity, slider_bgOpacity, slider_bgRadius};
}

QList<CKSColorToolButton*> CKSCaptionEditPage::Form::colorButtons() const
{
    return {btn_TextColor, btn_borderColor, btn_backgroundColor};
}

// The first two are made by buildTextPage() and the last two by buildArrangePage(), so the list is
// complete only after both.
QList<CKSDoubleSpinBox*> CKSCaptionEditPage::Form::spinBoxes() const
{
    return {spinbox_X, spinbox_Y, spinbox_letterSpacing, spinbox_lineSpacing};
}
