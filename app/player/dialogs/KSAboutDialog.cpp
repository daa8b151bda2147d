/*
 * Builds a fixed page of centred labels inside the base dialog's frame and floats a version badge
 * beside the product name. The constructor lays out everything except the badge, which
 * paintEvent() places once the layout has settled the name's position.
 */
#include "app/player/dialogs/KSAboutDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Equal stretches on both sides keep the widget centred at its own size. The row has no parent
// yet, so the caller must add it to a layout, which takes ownership.
QHBoxLayout* centredRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

CKSAboutDialog::CKSAboutDialog(QWidget* parent) : CKSBaseDialog(parent)
{
    // Creates the title bar and hides the button bar, leaving the close button as the visible way
    // out.
    initPageUi(tr("About"));

    auto* content = new QWidget(this);
    QLabel* logo = createLogoLabel(content);
    productLabel = new QLabel(tr("Kestrel-PC"), content);
    auto* slogan = new QLabel(tr("make montage easier"), content);
    slogan->setObjectName("label_12px");
    auto* separator = new QLabel(content);
    separator->setFixedSize(340, 1);
    separator->setStyleSheet("background: #363636");
    auto* notice = new QLabel(tr("Copyright (C) the Reelwright developers. All rights reserved."),
                              content);
    notice->setObjectName("label_12px");
    notice->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(centredRow(logo));
    layout->addLayout(centredRow(productLabel));
    layout->addLayout(centredRow(slogan));
    layout->addSpacing(20);
    layout->addWidget(separator);
    layout->addWidget(notice);
    addContentWidget(content, 10);

    // Kept out of the layout so that it takes no row of its own; for that reason it has to size
    // itself with adjustSize().
    versionBadge = new QLabel("v1.0.0", content);
    versionBadge->setStyleSheet("background: rgb(20, 141, 254); border-radius: 6px; "
                                "padding-left: 2px; padding-right: 2px;");
    versionBadge->adjustSize();
    resize(360, 240);
}

// The badge and the name share the same parent, so their coordinates can be used together: a name
// at x 140 and 80 wide puts the badge at 222.
void CKSAboutDialog::paintEvent(QPaintEvent* event)
{
    // Follows the product name wherever the layout or a translation put it.
    versionBadge->move(productLabel->x() + productLabel->width() + 2, productLabel->y());
    CKSBaseDialog::paintEvent(event);
}

#include "moc_KSAboutDialog.cpp"
