/*
 * Lists the actions of a widget as rows of text and key, read once while the dialog is built;
 * later changes to the actions do not show up.
 */
#include "app/player/dialogs/KSShorCutDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

CKSShorCutDialog::CKSShorCutDialog(QWidget* actionsOwner, QWidget* parent) : CKSBaseDialog(parent)
{
    initBaseUi(false);
    setTitle(tr("Shortcut"));
    setButtonBarVisible(false);

    auto* content = new QWidget(this);
    auto* rows = new QVBoxLayout(content);
    rows->setSpacing(0);
    rows->setContentsMargins(0, 10, 0, 10);
    // A null owner gives an empty list.
    if (actionsOwner) {
        for (QAction* action : actionsOwner->actions()) {
            auto* row = new QWidget(content);
            row->setObjectName("action_container");
            // A plain QWidget needs this to paint a style sheet background, and the hover
            // attribute repaints the row as the pointer enters or leaves.
            row->setAttribute(Qt::WA_StyledBackground);
            row->setAttribute(Qt::WA_Hover);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->addWidget(new QLabel(action->text(), row));
            rowLayout->addStretch();
            // Portable text names the keys the same way on each platform, such as Ctrl+S. An
            // action without a shortcut gets an empty label.
            rowLayout->addWidget(
                new QLabel(action->shortcut().toString(QKeySequence::PortableText), row));
            rows->addWidget(row);
        }
    }
    rows->addStretch();
    addContentWidget(content, 10);
    resize(430, 340);
}

#include "moc_KSShorCutDialog.cpp"
