/*
 * Builds a message box from the base dialog's bare frame, with its own title line and buttons in
 * place of the base's bars. The constructor does the whole setup and setMessage() can change the
 * text later. The buttons finish through accept() and reject(), whose result exec() returns.
 */
#include "app/player/dialogs/KSMsgDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CKSMsgDialog::CKSMsgDialog(const QString& title, const QString& message, QWidget* parent,
                           bool showCancel)
    : CKSBaseDialog(parent)
{
    auto* content = new QWidget(this);
    // This label and okButton below are this class's own members, distinct from the base members
    // of the same names. The base's setTitle() works on the base's label, which is null unless
    // initBaseUi() has run.
    titleLabel = new QLabel(content);
    titleLabel->setObjectName("label_16px");
    titleLabel->setAlignment(Qt::AlignCenter);
    messageLabel = new QLabel(content);
    messageLabel->setObjectName("label_12px");
    messageLabel->setAlignment(Qt::AlignCenter);

    auto* buttonRow = new QHBoxLayout;
    // Together with the stretch at the end, this centres one button as well as two.
    buttonRow->addStretch();
    if (showCancel) {
        auto* cancel = new QPushButton(tr("Cancel"), content);
        cancel->setObjectName("btn_msg_cancel");
        cancel->setFixedSize(96, 24);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttonRow->addWidget(cancel);
    }
    okButton = new QPushButton(tr("Ok"), content);
    okButton->setObjectName("btn_msg_ok");
    okButton->setFixedSize(96, 24);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    buttonRow->addWidget(okButton);
    buttonRow->addStretch();
    buttonRow->setSpacing(20);

    auto* layout = new QVBoxLayout(content);
    layout->addWidget(titleLabel);
    layout->addWidget(messageLabel);
    layout->addStretch();
    layout->addLayout(buttonRow);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 20, 0, 20);
    addContentWidget(content, 10);

    // A hidden label takes no room in the layout, so an empty title leaves no blank line above the
    // message.
    titleLabel->setVisible(!title.isEmpty());
    titleLabel->setText(title);
    messageLabel->setText(message);
    resize(296, 88);
}

void CKSMsgDialog::setMessage(const QString& message)
{
    messageLabel->setText(message);
}

#include "moc_KSMsgDialog.cpp"
