/*
 * Supplies the window frame, bars and dragging that the derived dialogs build on. The constructor
 * creates just the shadowed frame with an empty content area; initBaseUi() or initPageUi() adds
 * the bars on request, and addContentWidget() fills the middle. The bar pointers stay null until
 * then, and the setters that use them check for this. The buttons end the dialog through accept()
 * and reject().
 */
#include "app/player/dialogs/KSBaseDialog.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

CKSBaseDialog::CKSBaseDialog(QWidget* parent) : QDialog(parent)
{
    // Without a system frame there is no native title bar to drag, which is why the mouse handlers
    // below move the window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The dialog deletes itself when it closes, so create it with new and do not use the pointer
    // afterwards. A subclass whose owner keeps the pointer must clear this attribute.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    // The outer margins leave room for the shadow around the frame.
    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(20, 20, 20, 20);

    auto* shadowFrame = new QWidget(this);
    shadowFrame->setObjectName("widget_shadow");
    shadowFrame->setAttribute(Qt::WA_StyledBackground);
    auto* shadow = new QGraphicsDropShadowEffect(shadowFrame);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor("#707070"));
    shadow->setBlurRadius(4);
    shadowFrame->setGraphicsEffect(shadow);
    outerLayout->addWidget(shadowFrame);

    shadowLayout = new QVBoxLayout(shadowFrame);
    shadowLayout->setContentsMargins(0, 0, 0, 0);
    shadowLayout->setSpacing(0);

    auto* contentArea = new QWidget(shadowFrame);
    contentLayout = new QHBoxLayout(contentArea);
    contentLayout->setContentsMargins(10, 0, 10, 0);
    // The stretch factor gives spare height to the content, since the bars are inserted with a
    // factor of 0.
    shadowLayout->addWidget(contentArea, 7);
}

void CKSBaseDialog::initBaseUi(bool withDefaultButton)
{
    // The title bar doubles as the mark that the bars exist. A later call returns here, even if it
    // asks for a default button that the first one left out.
    if (titleBar)
        return;
    QWidget* shadowFrame = shadowLayout->parentWidget();

    titleBar = new QWidget(shadowFrame);
    titleBar->setObjectName("widget_title");
    titleBar->setAttribute(Qt::WA_StyledBackground);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 0, 0, 0);
    titleLabel = new QLabel("title", titleBar);
    titleLabel->setFixedHeight(18);
    closeButton = new QPushButton(titleBar);
    closeButton->setObjectName("btn_close");
    closeButton->setFixedSize(26, 26);
    closeButton->setIcon(QIcon(":/res/images/common/btn_close.png"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    // The stretches on both sides centre the title in the space left of the close button.
    titleLayout->addStretch();
    titleLayout->addWidget(titleLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(closeButton);
    titleBar->installEventFilter(this);

    buttonBar = new QWidget(shadowFrame);
    auto* buttonLayout = new QHBoxLayout(buttonBar);
    buttonLayout->setContentsMargins(0, 0, 20, 15);
    buttonLayout->setSpacing(20);
    if (withDefaultButton) {
        defaultButton = new QPushButton(tr("default"), buttonBar);
        buttonLayout->addWidget(defaultButton);
    }
    buttonLayout->addStretch();
    cancelButton = new QPushButton(tr("cancel"), buttonBar);
    cancelButton->setObjectName("btn_cancel");
    cancelButton->setFixedSize(80, 30);
    okButton = new QPushButton(tr("ok"), buttonBar);
    okButton->setObjectName("btn_ok");
    okButton->setFixedSize(80, 30);
    buttonLayout->addWidget(cancelButton);
    buttonLayout->addWidget(okButton);

    // The content area is the sole item so far, at index 0. Inserting the title bar there pushes
    // it to 1, which makes 2 the place below it for the button bar; swapping these two lines would
    // change the order.
    shadowLayout->insertWidget(0, titleBar, 0);
    shadowLayout->insertWidget(2, buttonBar, 0);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CKSBaseDialog::initPageUi(const QString& title)
{
    // The bars must exist before the next two calls, which do nothing while their widgets are
    // null.
    initBaseUi(false);
    setTitle(title);
    setButtonBarVisible(false);
}

QLabel* CKSBaseDialog::createLogoLabel(QWidget* parent)
{
    auto* logo = new QLabel(parent);
    logo->setFixedSize(60, 60);
    logo->setPixmap(
        QPixmap(":/res/images/common/startLogo.png").scaledToWidth(60, Qt::SmoothTransformation));
    return logo;
}

void CKSBaseDialog::setTitle(const QString& title)
{
    if (titleLabel)
        titleLabel->setText(title);
}

void CKSBaseDialog::setButtonBarVisible(bool visible)
{
    if (buttonBar)
        buttonBar->setVisible(visible);
}

// Widgets are added side by side in a horizontal layout. The margin applies to the whole content
// area, so the last call decides it.
void CKSBaseDialog::addContentWidget(QWidget* widget, int margin)
{
    contentLayout->addWidget(widget, 0);
    contentLayout->setContentsMargins(margin, 0, margin, 0);
}

// Passes title bar events on unchanged; a subclass can override it to handle them.
bool CKSBaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    return QDialog::eventFilter(watched, event);
}

void CKSBaseDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        // Remembers where inside the window it was grabbed. Grabbed at (500, 300) with the window
        // at (400, 250), the offset is (100, 50); a move to (520, 310) then puts the window at
        // (420, 260).
        dragOffset = event->globalPos() - pos();
    }
    QDialog::mousePressEvent(event);
}

void CKSBaseDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPos() - dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CKSBaseDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button's release ends the drag.
    dragging = false;
    QDialog::mouseReleaseEvent(event);
}

#include "moc_KSBaseDialog.cpp"
