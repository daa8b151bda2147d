#include "app/player/dialogs/KSReminderWidget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

CKSReminderWidget::CKSReminderWidget(const QString& text, QWidget* parent)
    : QFrame(parent), text(text)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(33);

    textLabel = new QLabel(this);
    textLabel->setObjectName("ptextlabel");
    // Measured with the toast's own font: the label's style-sheet font is not
    // resolved before it is shown.
    textLabel->setFixedWidth(QFontMetrics(font()).horizontalAdvance(text) + 20);
    textLabel->setText(text);
    textLabel->setAlignment(Qt::AlignCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textLabel);

    setStyleSheet("#ptextlabel{background-color: rgb(255, 255, 255);border-radius: 6px;"
                  "color: #27272A;opacity: 1;font-size: 12px;}");
}

void CKSReminderWidget::showReminder()
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &CKSReminderWidget::onTimeupDestroy);
    timer->start(duration);
    // Over the middle of its parent's window, or of the screen without one:
    // a tool window left to itself opens in a corner of the screen.
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                       : screen       ? screen->availableGeometry()
                                      : QRect();
    if (area.isValid())
        move(area.center() - rect().center());
    show();
}

void CKSReminderWidget::onTimeupDestroy()
{
    close();
}

void CKSReminderWidget::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    close();
}

#include "moc_KSReminderWidget.cpp"
