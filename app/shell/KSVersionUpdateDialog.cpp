#include "app/shell/KSVersionUpdateDialog.h"
#include "app/shell/KSVersionNumber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* updateNamedLabel(const QString& text, const char* name, int height, Qt::Alignment alignment,
                         QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedHeight(height);
    label->setAlignment(alignment);
    return label;
}

} // namespace

CKSVersionUpdateDialog::CKSVersionUpdateDialog(QWidget* parent) : CKSBaseDialog(parent)
{
    initPageUi(tr("Version"));

    auto* content = new QWidget(this);
    QLabel* logo = createLogoLabel(content);
    QLabel* product = updateNamedLabel(tr("Kestrel-PC"), "label_16px", 28,
                                       Qt::AlignLeft | Qt::AlignBottom, content);
    auto* versionRow = new QHBoxLayout;
    versionRow->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    versionRow->addWidget(
        updateNamedLabel(tr("current version") + ":", "label_12px", 20, top, content));
    m_versionLabel = updateNamedLabel(kKSVersionNumber, "label_12px", 20, top, content);
    versionRow->addWidget(m_versionLabel);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    grid->addWidget(logo, 0, 0, 2, 1);
    grid->addWidget(product, 0, 1);
    grid->addLayout(versionRow, 1, 1);

    auto* separator = new QLabel(content);
    separator->setObjectName("label_line");
    separator->setFixedHeight(1);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(grid);
    layout->addWidget(separator);
    addContentWidget(content, 10);
    resize(360, 240);
}

#include "moc_KSVersionUpdateDialog.cpp"
