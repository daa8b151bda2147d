/*
 * Builds the dialog's whole widget tree in one pass and stores in Form the widgets that are used
 * again later. A cover stands beside two stacked pages, settings and progress, above a bottom row
 * whose parts are shown or hidden as the export advances. Small helpers create the repeated kinds
 * of widget and give each its object name. The names matter: the last step connects the buttons to
 * the dialog's slots through them, so it has to follow all the building.
 */
#include "app/player/export/KSExportDialogForm.h"

#include "app/browser/tiles/KSElidedLabel.h"
#include "app/player/export/KSExportSettings.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The parent owns the line; shape makes it horizontal or vertical.
QFrame* makeLine(const char* name, QFrame::Shape shape, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QString());
    return line;
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The name must match the middle of the slot's name: "btn_Export" is served by
// on_btn_Export_clicked.
QPushButton* makeButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(80, 30);
    return button;
}

// The selection is made before any slot is connected, so it triggers no recalculation. The index
// counts in the order of texts, which must agree with the value tables in the settings code.
QComboBox* makeList(const char* name, const QStringList& texts, int selected, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(texts);
    list->setCurrentIndex(selected);
    return list;
}

// Takes up the free width of a row. Each call makes a new item, which the layout it is added to
// then owns.
QSpacerItem* horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

// Runs once, from the constructor, and needs ui to be allocated already.
void CKSExportDialog::setupForm()
{
    Form& f = *ui;
    if (objectName().isEmpty())
        setObjectName("CKSExportDialog");
    resize(754, 418);
    setWindowTitle(tr("Dialog"));

    f.mainLayout = new QVBoxLayout(this);
    f.mainLayout->setObjectName("mainLayout");
    // All visible parts sit in this one widget. The dialog behind it has a translucent background,
    // and the constructor sets the margin left around it.
    auto* shadow = new QWidget(this);
    shadow->setObjectName("widget_shadow");
    f.mainLayout->addWidget(shadow);
    auto* shadowLayout = new QVBoxLayout(shadow);
    shadowLayout->setObjectName("verticalLayout_2");
    shadowLayout->setContentsMargins(10, 10, 10, 10);

    QLabel* title = makeLabel("label", tr("Export"), shadow);
    // A fixed height for the title leaves any extra height to the rows below.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    shadowLayout->addWidget(title);
    shadowLayout->addWidget(makeLine("line_export_top", QFrame::HLine, shadow));

    auto* coverRow = new QHBoxLayout;
    coverRow->setObjectName("horizontalLayout");
    // The text and the minimum size are provisional: the constructor sets the picture, a fixed
    // size and another object name.
    f.cover = makeLabel("label_logo", "LOGO", shadow);
    f.cover->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.cover->setMinimumSize(300, 280);
    f.cover->setAlignment(Qt::AlignCenter);
    coverRow->addWidget(f.cover);
    f.stackedWidget = new QStackedWidget(shadow);
    f.stackedWidget->setObjectName("stackedWidget");
    coverRow->addWidget(f.stackedWidget);
    shadowLayout->addLayout(coverRow);

    // The settings page.
    f.page_setting = new QWidget;
    f.page_setting->setObjectName("page_setting");
    // Three columns: caption, field, and the Browse button. Rows without that button let their
    // field span the last two columns, as in "0, 1, 1, 2": row 0, column 1, one row high, two
    // columns wide.
    auto* grid = new QGridLayout(f.page_setting);
    grid->setObjectName("gridLayout");
    grid->addWidget(makeLabel("label_3", tr("Name"), f.page_setting), 0, 0);
    f.lineEdit = new QLineEdit(f.page_setting);
    f.lineEdit->setObjectName("lineEdit");
    f.lineEdit->setMinimumHeight(24);
    grid->addWidget(f.lineEdit, 0, 1, 1, 2);
    grid->addWidget(makeLabel("label_4", tr("Path"), f.page_setting), 1, 0);
    f.lineEdit_Path = new QLineEdit(f.page_setting);
    f.lineEdit_Path->setObjectName("lineEdit_Path");
    f.lineEdit_Path->setMinimumHeight(24);
    grid->addWidget(f.lineEdit_Path, 1, 1);
    f.btn_Browse = new QPushButton(tr("Browse"), f.page_setting);
    f.btn_Browse->setObjectName("btn_Browse");
    f.btn_Browse->setMinimumHeight(24);
    grid->addWidget(f.btn_Browse, 1, 2);
    grid->addWidget(makeLine("line_export_mid", QFrame::HLine, f.page_setting), 2, 0, 1, 3);
    grid->addWidget(makeLabel("label_5", tr("Reselution"), f.page_setting), 3, 0);
    // Entry 2 is "1080P", also the entry used for an index out of range.
    f.comboBox_res = makeList("comboBox_res", KSExportResolutionTexts(), 2, f.page_setting);
    grid->addWidget(f.comboBox_res, 3, 1, 1, 2);
    grid->addWidget(makeLabel("label_6", tr("CodeRate"), f.page_setting), 4, 0);
    // Entry 1 is "Medium", 25 * 1048576 bits per second; the first size estimate is made from it.
    f.comboBox_rate = makeList("comboBox_rate", KSExportBitrateTexts(), 1, f.page_setting);
    grid->addWidget(f.comboBox_rate, 4, 1, 1, 2);
    grid->addWidget(makeLabel("label_7", tr("FrameRate"), f.page_setting), 5, 0);
    // Entry 2 is "30fps".
    f.comboBox_fps = makeList("comboBox_fps", KSExportFrameRateTexts(), 2, f.page_setting);
    grid->addWidget(f.comboBox_fps, 5, 1, 1, 2);
    grid->addWidget(makeLabel("label_8", tr("Format"), f.page_setting), 6, 0);
    // The entry's text itself becomes the file suffix, so it must stay a plain extension such as
    // "mp4".
    f.comboBox_format = makeList("comboBox_format", KSExportFormatTexts(), 0, f.page_setting);
    grid->addWidget(f.comboBox_format, 6, 1, 1, 2);
    // The page was made without a parent; the stack now owns it. This also puts btn_Browse below
    // the dialog, where connecting by name can find it.
    f.stackedWidget->addWidget(f.page_setting);

    // The progress page.
    f.page_progress = new QWidget;
    f.page_progress->setObjectName("page_progress");
    auto* progressLayout = new QVBoxLayout(f.page_progress);
    progressLayout->setObjectName("verticalLayout");
    auto* nameRow = new QHBoxLayout;
    nameRow->setObjectName("horizontalLayout_5");
    // The user's file name, never markup, cut short where it is too long
    // for the dialog: a label holding all of it would widen the dialog past
    // the screen and its buttons with it. It takes the row's room whatever
    // its text, so that the room is known when the name is set.
    f.label_fullName = new CKSElidedLabel(f.page_progress);
    f.label_fullName->setObjectName("label_fullName");
    f.label_fullName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    nameRow->addWidget(f.label_fullName);
    // Shows the percentage and finally the outcome, so it stands beside the name and not in the
    // container below, which is hidden at the end.
    f.label_info = makeLabel("label_info", QString(), f.page_progress);
    nameRow->addWidget(f.label_info);
    progressLayout->addLayout(nameRow);
    // Groups the bar and the remaining time so that one call hides both.
    f.container_progress = new QWidget(f.page_progress);
    f.container_progress->setObjectName("container_progress");
    auto* progressGrid = new QGridLayout(f.container_progress);
    progressGrid->setObjectName("gridLayout_2");
    progressGrid->setContentsMargins(0, 0, 0, 0);
    f.progressBar = new QProgressBar(f.container_progress);
    f.progressBar->setObjectName("progressBar");
    // The width is Qt's largest widget size, meaning no limit; only the height is held, to 4
    // pixels.
    f.progressBar->setMaximumSize(16777215, 4);
    // The bar keeps its default range of 0 to 100, so percentages are set unscaled.
    f.progressBar->setValue(0);
    f.progressBar->setTextVisible(false);
    progressGrid->addWidget(f.progressBar, 0, 0);
    auto* remainsRow = new QHBoxLayout;
    remainsRow->setObjectName("horizontalLayout_4");
    remainsRow->addWidget(makeLabel("label_15", tr("remains:"), f.container_progress));
    // Stands until a click on Export writes the first guess.
    f.label_remains = makeLabel("label_remains", "00:00:00", f.container_progress);
    remainsRow->addWidget(f.label_remains);
    remainsRow->addItem(horizontalSpacer());
    progressGrid->addLayout(remainsRow, 1, 0);
    progressLayout->addWidget(f.container_progress);
    // Pushes the name and the bar to the top of the page.
    progressLayout->addItem(new QSpacerItem(20, 201, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.stackedWidget->addWidget(f.page_progress);

    shadowLayout->addWidget(makeLine("line_export_botton", QFrame::HLine, shadow));

    // The bottom row.
    auto* bottomRow = new QHBoxLayout;
    bottomRow->setObjectName("horizontalLayout_2");
    // Duration and size share a container because they vanish together while an export runs.
    f.contianer_info = new QWidget(shadow);
    f.contianer_info->setObjectName("contianer_info");
    f.contianer_info->setMinimumWidth(80);
    auto* infoRow = new QHBoxLayout(f.contianer_info);
    infoRow->setObjectName("horizontalLayout_3");
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->addWidget(makeLabel("label_9", tr("Duration:"), f.contianer_info));
    // A placeholder, which stays if there is no current timeline when the dialog opens.
    f.label_duration = makeLabel("label_duration", "25s", f.contianer_info);
    infoRow->addWidget(f.label_duration);
    QFrame* separator = makeLine("line_4", QFrame::VLine, f.contianer_info);
    separator->setFixedHeight(10);
    infoRow->addWidget(separator);
    infoRow->addWidget(makeLabel("label_11", tr("Size:"), f.contianer_info));
    f.label_size = makeLabel("label_size", "51M", f.contianer_info);
    infoRow->addWidget(f.label_size);
    bottomRow->addWidget(f.contianer_info);
    // Keeps the buttons at the right edge, also when the container on the left is hidden.
    bottomRow->addItem(horizontalSpacer());
    // Placed directly in the row because it outlasts Export: both show with the settings, Cancel
    // alone during the export, and the container below replaces it at the end.
    f.btn_Cancel = makeButton("btn_Cancel", tr("Cancel"), shadow);
    bottomRow->addWidget(f.btn_Cancel);
    f.btn_Export = makeButton("btn_Export", tr("Export"), shadow);
    f.btn_Export->setStyleSheet("background: rgb(20, 141, 254);");
    bottomRow->addWidget(f.btn_Export);
    f.container_btn = new QWidget(shadow);
    f.container_btn->setObjectName("container_btn");
    f.container_btn->setMinimumWidth(80);
    auto* doneRow = new QHBoxLayout(f.container_btn);
    doneRow->setObjectName("horizontalLayout_6");
    doneRow->setContentsMargins(0, 0, 0, 0);
    f.btn_closeDlg = makeButton("btn_closeDlg", tr("close"), f.container_btn);
    doneRow->addWidget(f.btn_closeDlg);
    f.btn_open = makeButton("btn_open", tr("open"), f.container_btn);
    doneRow->addWidget(f.btn_open);
    bottomRow->addWidget(f.container_btn);
    shadowLayout->addLayout(bottomRow);

    f.stackedWidget->setCurrentIndex(0);
    // Finds children by object name, so it must come after all of them are named and placed under
    // the dialog. Renaming a button or its slot alone breaks the connection without a compile
    // error.
    QMetaObject::connectSlotsByName(this);
}
