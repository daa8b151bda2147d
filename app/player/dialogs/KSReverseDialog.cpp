/*
 * Shows the percentage of a running reversal and remembers a cancel, after which progress updates
 * are ignored.
 */
#include "app/player/dialogs/KSReverseDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CKSReverseDialog::CKSReverseDialog(QWidget* parent) : CKSBaseDialog(parent)
{
    // Undoes the base's delete-on-close, so the pointer stays valid after the dialog closes and
    // the owner can delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* content = new QWidget(this);
    progressLabel = new QLabel(tr("Clip is being reversed...0%"), content);
    auto* cancel = new QPushButton(tr("cancel"), content);
    cancel->setFixedHeight(30);
    connect(cancel, &QPushButton::clicked, this, &CKSReverseDialog::on_cancelClicked);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(progressLabel);
    layout->addWidget(cancel);
    addContentWidget(content, 10);
    resize(200, 180);
}

void CKSReverseDialog::setProgress(int percent)
{
    if (!progressLabel || cancelled)
        return;
    // Just %1 is replaced and the last percent sign stays: 40 shows as 40%.
    progressLabel->setText(tr("Clip is being reversed...%1%").arg(percent));
}

void CKSReverseDialog::on_cancelClicked()
{
    // Set before reject(), whose signals may run handlers that report progress.
    cancelled = 1;
    reject();
}

#include "moc_KSReverseDialog.cpp"
