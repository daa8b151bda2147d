/*
 * Dims an area the size of the screen and shows a small box with an animation, a text and a cancel
 * button in its middle. The constructor builds the box and starts the animation; paintEvent()
 * draws the dimming behind it. Cancelling is announced by a signal before the dialog closes, and
 * stopping the work is left to the listener.
 */
#include "app/player/dialogs/KSWaitingDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

CKSWaitingDialog::CKSWaitingDialog(const QString& text, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Blocks the parent window and its ancestors, not the application's other windows.
    setWindowModality(Qt::WindowModal);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is much larger than the visible box so that its background can do the dimming;
    // the stretches in the outer layout keep the box centred.
    setFixedSize(screen.width(), screen.height());
    move(0, 0);

    auto* centerBox = new QWidget(this);
    centerBox->setObjectName("waitingCenterWidget");
    centerBox->setAttribute(Qt::WA_StyledBackground);
    centerBox->setFixedSize(160, 180);
    // The selector names the box itself, so the border and background do not spread to the labels
    // and the button inside.
    centerBox->setStyleSheet("QWidget#waitingCenterWidget{background: rgba(0, 0, 0,255);"
                             "border-radius:10px;border: 1px solid #414141;}");

    auto* animation = new QLabel(centerBox);
    animation->setFixedSize(140, 60);
    animation->setScaledContents(true);
    auto* textLabel = new QLabel(text, centerBox);
    textLabel->setObjectName("waitingidentifylabel");
    textLabel->setAlignment(Qt::AlignCenter);
    auto* cancel = new QPushButton(tr("cancel"), centerBox);
    cancel->setFixedSize(90, 25);
    connect(cancel, &QPushButton::clicked, this, &CKSWaitingDialog::onCancelclicked);

    auto* cancelRow = new QHBoxLayout;
    cancelRow->setContentsMargins(0, 0, 0, 0);
    cancelRow->addStretch();
    cancelRow->addWidget(cancel);
    cancelRow->addStretch();

    auto* boxLayout = new QVBoxLayout(centerBox);
    boxLayout->setSpacing(14);
    boxLayout->setAlignment(Qt::AlignCenter);
    boxLayout->addStretch();
    boxLayout->addWidget(animation);
    boxLayout->addWidget(textLabel);
    boxLayout->addLayout(cancelRow);
    boxLayout->addStretch();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 20, 0, 20);
    outer->setAlignment(Qt::AlignCenter);
    outer->addStretch();
    outer->addWidget(centerBox);
    outer->addStretch();

    // Created without a parent, and setMovie() does not take ownership, so the destructor has to
    // delete it.
    movie = new QMovie(":/res/images/timeline/identify.gif");
    animation->setMovie(movie);
    movie->start();
}

// Runs before the base destructor removes the child widgets, so the label still exists while its
// movie goes away.
CKSWaitingDialog::~CKSWaitingDialog()
{
    movie->stop();
    delete movie;
}

void CKSWaitingDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode writes the colour with its alpha instead of blending it over what is there. With
    // alpha 200 of 255, the desktop shows through faintly.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor(0, 0, 0, 200));
}

void CKSWaitingDialog::onCancelclicked()
{
    // Emitted first, so directly connected handlers run while the dialog is still open. They must
    // not delete it on the spot, since close() is called on it next; deleteLater() is fine.
    emit signalbtnCancelclicked();
    close();
}

#include "moc_KSWaitingDialog.cpp"
