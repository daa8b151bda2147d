/*
 * Gives a panel a title label above empty stretch, and logs slot calls by function name.
 */
#include "app/panels/KSPanelPlaceholder.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

void KSAddPanelTitle(QWidget* panel, const QString& title)
{
    // The panel must not have a layout yet.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* label = new QLabel(title, panel);
    label->setObjectName("panel_title");
    layout->addWidget(label);
    layout->addStretch(1);
}

void KSLogPanelSlot(const char* function)
{
    qDebug().noquote() << "panel slot:" << function;
}
