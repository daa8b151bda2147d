#pragma once

#include <QFrame>

class QLabel;

// The toast: a white pill with a short notice over its parent's window,
// gone (and deleted) after two seconds or as soon as it is hidden.
class CKSReminderWidget : public QFrame {
    Q_OBJECT
public:
    CKSReminderWidget(const QString& text, QWidget* parent = nullptr);

    void showReminder();

public slots:
    void onTimeupDestroy();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* textLabel = nullptr;
    QString text;
    int duration = 2000;
};
