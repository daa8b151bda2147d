/*
 * Takes source files and a destination folder from two dialogs and converts the files one after
 * another. The widgets themselves hold the choices, and the convert slot reads them back from
 * there. Messages from the slots go through m_messageBox, so they run unchanged with another
 * presenter. A file that fails is reported and the loop goes on with the next.
 */
#include "tools/lutconv/MainWindow.h"

#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/ReadLutFile.h"
#include "ui_MainWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int kVersionCount = 10;

void showMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (icon == QMessageBox::Information)
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
    else
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

// The first desktop folder, or an empty string when there is none.
QString desktopFolder()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_messageBox(showMessageBox)
{
    // Besides building the widgets, setupUi connects the on_<object>_<signal> slots by name, so a
    // widget or slot renamed on one side only is no longer connected.
    ui->setupUi(this);
    for (int version = 1; version <= kVersionCount; ++version)
        ui->comboBox_version->addItem(QString::number(version));
}

// Defined here, where ui_MainWindow.h makes Ui::MainWindow a complete type: unique_ptr cannot
// delete the type that the header only declares.
MainWindow::~MainWindow() = default;

void MainWindow::on_button_select_clicked()
{
    const QString start = desktopFolder();
    if (start.isEmpty())
        return;
    const QStringList files =
        QFileDialog::getOpenFileNames(this, tr("Select lut files"), start, tr("lut Files (*.*)"));
    // A cancelled dialog gives an empty list, and the files chosen earlier stay in place.
    if (files.isEmpty())
        return;
    ui->comboBox_lut_files->clear();
    ui->comboBox_lut_files->addItems(files);
}

void MainWindow::on_button_des_clicked()
{
    const QString start = desktopFolder();
    if (start.isEmpty())
        return;
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Open Directory"), start,
                                                             QFileDialog::ShowDirsOnly |
                                                                 QFileDialog::DontResolveSymlinks);
    if (!folder.isEmpty())
        ui->label_des_dir->setText(folder);
}

void MainWindow::on_button_convert_clicked()
{
    const QString destination = ui->label_des_dir->text();
    if (destination.isEmpty()) {
        m_messageBox(QMessageBox::Warning, tr("Warning"),
                     tr("Please select a destination directory first!"));
        return;
    }
    const uint32_t version = ui->comboBox_version->currentText().toUInt();
    for (int i = 0; i < ui->comboBox_lut_files->count(); ++i)
        convertFile(ui->comboBox_lut_files->itemText(i), destination, version);
    m_messageBox(QMessageBox::Information, tr("Finish"), tr("Convert completed!"));
}

void MainWindow::convertFile(const QString& source, const QString& destination, uint32_t version)
{
    const QString name = QFileInfo(source).fileName();
    // Only the text after the last dot goes: "a.b.cube" becomes "a.b.xslut". A name such as
    // ".cube" leaves an empty base and is skipped without a message.
    const int dot = name.lastIndexOf('.');
    const QString base = dot < 0 ? name : name.left(dot);
    if (source.isEmpty() || base.isEmpty())
        return;
    // Joined with our folder separator where the original joined with a backslash.
    const QString output = destination + "/" + base + ".xslut";
    // A new record for each file, so that nothing a failed read left behind reaches the next one.
    LutInfo lut;
    EkResult result = ReadLutFile(source, &lut);
    if (EkSucceeded(result))
        result = lut.writeXsLut(version, output);
    if (EkFailed(result))
        m_messageBox(QMessageBox::Warning, tr("Error"),
                     QString("failed to convert file \"%1\"!").arg(source));
}
