// The main edit window's menus, their actions and what each action does.
#include "app/browser/KSBrowserPanel.h"
#include "app/player/dialogs/KSAboutDialog.h"
#include "app/player/dialogs/KSShorCutDialog.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/shell/KSPolicyDialog.h"
#include "app/shell/KSVersionNumber.h"
#include "app/shell/KSVersionUpdateDialog.h"
#include "app/timeline/KSTimeLineWidget.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {
// One row per action name. The keys that run the commands are coded separately in
// handleEditingKey(), so a changed key has to be changed in both places.
struct SKSActionKey {
    // Kept untranslated and passed through tr() when compared, because the table is built at
    // compile time, before a translation can be loaded.
    const char* name;
    const char* keys;
    // The state at creation. For the six editing names refreshEditActions() sets it anew later.
    bool enabled;
};

// Names not listed have no key sequence and start enabled.
constexpr SKSActionKey kActionKeys[] = {
    {"Undo", "Ctrl+Z", false},     {"Redo", "Ctrl+Y", false},   {"Copy", "Ctrl+C", false},
    {"Cut", "Ctrl+X", false},      {"Paste", "Ctrl+V", false},  {"Delete", "Delete", false},
    {"Play/Pause", "Space", true}, {"Split", "U", true},         {"TrimIn", "[", true},
    {"TrimOut", "]", true},        {"Forward", "Right", true},  {"Backward", "Left", true},
    {"PreIn/Out", "Up", true},     {"NextIn/Out", "Down", true}, {"Enlarge", "+", true},
    {"Reduce", "-", true},         {"SelectAll", "Ctrl+A", true},
};
} // namespace

// Builds the main menu behind the menu button and the separate shortcut menu. Entries made by
// addMenuAction() are also recorded in m_actions, where findAction() looks them up.
void CKSMainEditWindow::createMenus()
{
    auto* mainMenu = new QMenu(this);
    mainMenu->setObjectName("menu_main");
    m_menuButton->setMenu(mainMenu);

    const auto addSubmenu = [&](const QString& title, const QStringList& entries) {
        auto* submenu = new QMenu(title, mainMenu);
        for (const QString& entry : entries)
            addMenuAction(entry, submenu);
        mainMenu->addMenu(submenu);
    };
    addSubmenu(tr("File"), {tr("NewDraft"), tr("Import"), tr("Export")});
    addSubmenu(tr("Edit"),
               {tr("Undo"), tr("Redo"), tr("Copy"), tr("Cut"), tr("Paste"), tr("Delete")});
    // The version entry carries the number in its text; addMenuAction() cuts its stored name back
    // to the plain word.
    addSubmenu(tr("KSSetting"),
               {tr("Agreement"), tr("Policy"), tr("Version") + ": " + kKSVersionNumber});
    addSubmenu(tr("Help"), {tr("Shortcut"), tr("About")});

    QAction* back = mainMenu->addAction(tr("Back"));
    // Back and Exit are identified by fixed words instead of translated text, and
    // on_btnTriggered() compares them without tr(). They bypass addMenuAction(), so findAction()
    // does not find them.
    back->setData("backAction");
    connect(back, SIGNAL(triggered()), this, SLOT(on_btnTriggered()));
    QAction* exit = mainMenu->addAction(tr("Exit"));
    exit->setData("exitAction");
    connect(exit, SIGNAL(triggered()), this, SLOT(on_btnTriggered()));

    m_shortcutMenu = new QMenu(this);
    m_shortcutMenu->setObjectName("menu_shortcut");
    for (const QString& entry :
         {tr("Play/Pause"), tr("Split"), tr("Forward"), tr("Backward"), tr("PreIn/Out"),
          tr("NextIn/Out"), tr("Enlarge"), tr("Reduce"), tr("Undo"), tr("Redo")})
        addMenuAction(entry, m_shortcutMenu);
}

// The translated name goes into the action's data and serves as its identity from then on, for
// findAction() and on_btnTriggered(). Both must therefore compare with the same tr() text.
QAction* CKSMainEditWindow::addMenuAction(const QString& text, QMenu* menu)
{
    auto* action = new QAction(text, menu);
    QString name = text;
    // Without this the stored name would include the number, and the Version branch of
    // on_btnTriggered() would not match.
    if (name.contains(tr("Version")))
        name = tr("Version");
    action->setData(name);
    menu->addAction(action);
    connect(action, SIGNAL(triggered()), this, SLOT(on_btnTriggered()));

    for (const SKSActionKey& key : kActionKeys) {
        if (name == tr(key.name)) {
            action->setShortcut(QKeySequence(key.keys));
            action->setEnabled(key.enabled);
            break;
        }
    }
    // The sequence is shown by the shortcut list and beside the menu entry;
    // the keys themselves belong to the window's input handler, and a menu
    // never holds the focus, so this context never fires.
    action->setShortcutContext(Qt::WidgetShortcut);
    m_actions.append(action);
    return action;
}

// Returns the first match in the order of creation, or null for an unknown name, which callers
// have to test.
QAction* CKSMainEditWindow::findAction(const QString& name) const
{
    for (QAction* action : m_actions) {
        if (action->data().toString() == name)
            return action;
    }
    return nullptr;
}

// One slot serves all the menu entries and tells them apart by the data of the action that sent
// the signal.
void CKSMainEditWindow::on_btnTriggered()
{
    // sender() is null when the slot is called directly and not through a signal, and then there
    // is no name to act on.
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString name = action->data().toString();
    if (name == tr("Undo")) {
        m_timeLineWidget->on_btn_undo_clicked();
    } else if (name == tr("Redo")) {
        m_timeLineWidget->on_btn_redo_clicked();
    } else if (name == tr("Delete")) {
        m_timeLineWidget->on_btn_del_clicked();
    } else if (name == tr("Shortcut")) {
        on_btnShortcutClicked();
    } else if (name == tr("About")) {
        (new CKSAboutDialog(this))->exec();
    } else if (name == "exitAction") {
        // Set before close(), because close() runs closeEvent() at once and that reads the flag:
        // when set, the window closes without resetting the track rows or emitting
        // backHomeWindow(). If the user keeps the window after a failed save, closeEvent() clears
        // it again.
        m_exitRequested = true;
        close();
    } else if (name == "backAction") {
        // The flag stays false here, so closeEvent() resets the shared track state and emits
        // backHomeWindow().
        close();
    } else if (name == tr("Import")) {
        m_browserPanel->importMedia();
    } else if (name == tr("Export")) {
        on_exportClicked();
    } else if (name == tr("NewDraft")) {
        emit createNewProject();
    }
    else if (name == tr("Agreement")) {
        CKSPolicyDialog::showAgreement(this);
    }
    else if (name == tr("Policy")) {
        CKSPolicyDialog::showPrivacyPolicy(this);
    }
    else if (name == tr("Version")) {
        (new CKSVersionUpdateDialog(this))->exec();
    }
    else if (name == tr("Copy")) {
        m_timeLineWidget->copyClip();
    }
    else if (name == tr("Cut")) {
        m_timeLineWidget->cutClip();
    }
    else if (name == tr("Paste")) {
        // Same order as for Ctrl+V: the position is set from the needle before the paste.
        m_timeLineWidget->setPastePositionFromNeedle();
        m_timeLineWidget->pasteClips(0);
    }
}
