#pragma once

#include <QDialog>

class QMovie;

// The full-screen busy overlay: a dark veil over the screen with an animated
// box and a cancel button in its middle. Cancelling closes it without
// deleting it.
class CKSWaitingDialog : public QDialog {
    Q_OBJECT
public:
    CKSWaitingDialog(const QString& text, QWidget* parent = nullptr);
    ~CKSWaitingDialog() override;

signals:
    void signalbtnCancelclicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onCancelclicked();

private:
    QMovie* movie = nullptr;
};
