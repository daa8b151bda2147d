/*
 * Checks that the shortcut dialog lists the actions of the widget it is given, one row each with
 * text and key. The actions must be added to the owner before the dialog is built, since the rows
 * are looked up right after construction.
 */
#include "app/player/dialogs/KSShorCutDialog.h"

#include "tests/app/support/KSTestApplication.h"

#include <QAction>
#include <QLabel>

namespace {

using KSShorCutDialogTest = KSWidgetTest;

// Collects the label texts in child order, which puts the action's name before its key.
QStringList rowTexts(QWidget* row)
{
    QStringList texts;
    for (QLabel* label : row->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST_F(KSShorCutDialogTest, ListsTheOwnersActionsWithPortableKeys)
{
    struct Case {
        const char* text;
        QKeySequence key;
        const char* shown;
    };
    const Case cases[] = {
        {"Play/Pause", QKeySequence(Qt::Key_Space), "Space"},
        {"Enlarge", QKeySequence(Qt::Key_Plus), "+"},
        {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), "Ctrl+Z"},
        {"Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), "Ctrl+Y"},
    };
    QWidget owner;
    for (const Case& c : cases) {
        auto* action = new QAction(c.text, &owner);
        action->setShortcut(c.key);
        // Being the action's parent is not enough: actions() returns only what was added with
        // addAction().
        owner.addAction(action);
    }
    // Disables Undo before the dialog is built, so a list that left out disabled actions would
    // have three rows instead of four.
    owner.actions().at(1)->setEnabled(false);

    CKSShorCutDialog dialog(&owner);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    const QList<QWidget*> rows = dialog.findChildren<QWidget*>("action_container");
    ASSERT_EQ(rows.size(), int(std::size(cases))) << "disabled actions are listed too";
    // Rows are compared by index, so the order in which the actions were added is checked as well.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rowTexts(rows[i]), QStringList({cases[i].text, cases[i].shown}));
    dialog.show();
    KSSaveLook(&dialog, "shortcut_dialog");
}

TEST_F(KSShorCutDialogTest, AnOwnerWithoutActionsGivesAnEmptyList)
{
    QWidget owner;
    CKSShorCutDialog dialog(&owner);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(dialog.findChildren<QWidget*>("action_container").isEmpty());
}

} // namespace
