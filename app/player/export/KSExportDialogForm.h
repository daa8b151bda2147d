/*
 * Completes the Form that the dialog's header only declares, which keeps the widget types out of
 * that header. setupForm fills every pointer, and the dialog's methods use them afterwards. The
 * widgets belong to their Qt parents, so deleting a Form frees none of them.
 */
#pragma once

#include "app/player/export/KSExportDialog.h"

class CKSElidedLabel;

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The widgets of the dialog's form that its operations reach again.
struct CKSExportDialog::Form {
    QVBoxLayout* mainLayout = nullptr;
    QLabel* cover = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* page_setting = nullptr;
    QWidget* page_progress = nullptr;
    QLineEdit* lineEdit = nullptr;
    QLineEdit* lineEdit_Path = nullptr;
    QPushButton* btn_Browse = nullptr;
    QComboBox* comboBox_res = nullptr;
    QComboBox* comboBox_rate = nullptr;
    QComboBox* comboBox_fps = nullptr;
    QComboBox* comboBox_format = nullptr;
    CKSElidedLabel* label_fullName = nullptr;
    QLabel* label_info = nullptr;
    // Holds the bar and the remaining time, hidden together when the export ends.
    QWidget* container_progress = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* label_remains = nullptr;
    QWidget* contianer_info = nullptr;
    QLabel* label_duration = nullptr;
    QLabel* label_size = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QPushButton* btn_Export = nullptr;
    // Holds the close and open buttons, hidden until the export has ended.
    QWidget* container_btn = nullptr;
    QPushButton* btn_closeDlg = nullptr;
    QPushButton* btn_open = nullptr;
};
