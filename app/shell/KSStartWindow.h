#pragma once

#include "app/shell/KSMainEditWindow.h"

#include <QMainWindow>
#include <QPointer>

class QToolButton;

// The home window, the first window the user sees: frameless and dark, with
// the big "Start" button that opens a new project in a main edit window. It
// opens at most one edit window at a time and hides while it is open.
class CKSStartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CKSStartWindow(QWidget* parent = nullptr);

    CKSMainEditWindow* editWindow() const { return m_editWindow; }

public slots:
    void on_backStartWindow();
    void on_createNewProject();
    void on_btnVideoNew_clicked();
    void on_btnStartMinClicked();
    void on_btnStartHomeCloseClicked();

private:
    QWidget* createTitleButtons(QWidget* parent);

    QToolButton* m_btnVideoNew = nullptr;
    // Not owned: the edit window deletes itself when closed.
    QPointer<CKSMainEditWindow> m_editWindow;
};
