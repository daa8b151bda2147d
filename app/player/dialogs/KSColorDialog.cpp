#include "app/player/dialogs/KSColorDialog.h"

#include <QColorDialog>

CKSColorDialog::CKSColorDialog(QWidget* parent) : CKSBaseDialog(parent)
{
    initBaseUi(false);
    setTitle(tr("Select Color"));
    setButtonBarVisible(false);
    auto* picker = new QColorDialog(this);
    // Always the toolkit's own picker: a platform dialog cannot live inside our frame.
    picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // Embedded as a plain child widget rather than a window of its own.
    picker->setWindowFlags(Qt::Widget);
    connect(picker, &QColorDialog::currentColorChanged, this, &CKSColorDialog::currentColorChanged);
    addContentWidget(picker, 10);
}

#include "moc_KSColorDialog.cpp"
