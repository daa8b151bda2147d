#pragma once

#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

// lutconv's one window: a LUT file version, a list of source LUT files and a
// destination folder; converting writes <destination>/<name>.xslut for each
// source, one failure box per file that fails, then "Finish".
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows a message box and waits for the user: icon, title, text.
    using MessageBox = std::function<void(QMessageBox::Icon, const QString&, const QString&)>;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Puts another presenter of the message boxes in place (tests answer them).
    void setMessageBox(MessageBox messageBox) { m_messageBox = std::move(messageBox); }

private slots:
    void on_button_select_clicked();
    void on_button_des_clicked();
    void on_button_convert_clicked();

private:
    void convertFile(const QString& source, const QString& destination, uint32_t version);

    std::unique_ptr<Ui::MainWindow> ui;
    MessageBox m_messageBox;
};
