/*
 * Builds two stacked rows once, in the constructor: a strip fixed at 40 pixels, and a body that
 * takes the height left over and centres the translatable label. The object names are what style
 * sheets can select by.
 */
#include "app/panels/KSBlankPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CKSBlankPanel::CKSBlankPanel(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QWidget(this);
    title->setObjectName("widgetTitleBlank");
    title->setFixedHeight(40);
    layout->addWidget(title);
    auto* body = new QWidget(this);
    body->setObjectName("widget_container");
    auto* bodyLayout = new QHBoxLayout(body);
    auto* label = new QLabel(tr("No clip Selected"), body);
    label->setAlignment(Qt::AlignCenter);
    bodyLayout->addWidget(label);
    layout->addWidget(body);
}

#include "moc_KSBlankPanel.cpp"
