// Every mouse press and key press that enters the main edit window reaches
// this handler before its receiver: presses end asset previews and refresh
// the Edit actions, keys run the editing commands.
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTrackWidget.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Keys typed into a text field belong to the field, not to the timeline.
bool focusTakesText()
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // A spin box takes the focus for its inner line edit, so the box itself is tested. A read-only
    // line edit counts as text input too, unlike the text edits below.
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus))
        return true;
    // A read-only text view takes no typing, so the editing keys keep working while it has the
    // focus.
    if (const auto* edit = qobject_cast<const QTextEdit*>(focus))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(focus))
        return !edit->isReadOnly();
    const auto* combo = qobject_cast<const QComboBox*>(focus);
    return combo && combo->isEditable();
}

} // namespace

// The type test is what makes each cast valid. Mouse presses are handled whatever has the focus;
// key presses are dropped while a text field has it.
void CKSMainEditWindow::on_globalMousePressed(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        handleMousePress(static_cast<QMouseEvent*>(event));
    else if (event->type() == QEvent::KeyPress && !focusTakesText())
        handleEditingKey(static_cast<QKeyEvent*>(event));
}

void CKSMainEditWindow::handleMousePress(const QMouseEvent* event)
{
    // Without a current timeline there is no preview to end, and the press just refreshes the
    // actions.
    if (CKSTimeline* current = m_engineManager->currentTimeline.data()) {
        const QPushButton* play = m_playerPanel->playButton();
        // The event carries a global position, so the button's corner is mapped to the screen as
        // well. A press on the button returns early: preview mode stays on, and the button can act
        // on the previewed item.
        const QRect playRect(play->mapToGlobal(QPoint(0, 0)), play->size());
        // Both edges of the button count as inside.
        if (playRect.adjusted(0, 0, 1, 1).contains(event->globalPos()))
            return;
        if (current->previewMode()) {
            current->setPreviewMode(false);
            // The needle counts milliseconds and the player microseconds: a needle at 1500 is
            // passed as 1500000. Preview mode is already off when the signal goes out.
            emit m_timeLineWidget->setCurrentTimeline(current, m_timeLineWidget->needleTime() * 1000);
            m_playerPanel->setTitle(tr("Player"));
        }
    }
    refreshEditActions();
}

void CKSMainEditWindow::refreshEditActions()
{
    const bool hasClip = CKSTrackWidget::curClipWidget() != nullptr;
    const bool canPaste = m_engineManager->hasClipboardData();
    // The names are translated because findAction() compares them with the translated text that
    // addMenuAction() stored in each action.
    const std::pair<QString, bool> states[] = {
        {tr("Undo"), m_engineManager->canUndo()}, {tr("Redo"), m_engineManager->canRedo()},
        {tr("Copy"), hasClip},   {tr("Cut"), hasClip},
        {tr("Delete"), hasClip}, {tr("Paste"), canPaste},
    };
    for (const auto& [name, enabled] : states)
        if (QAction* action = findAction(name))
            action->setEnabled(enabled);
    // findAction() searches this window's own list, so the timeline widget is asked for its Paste
    // action separately.
    if (QAction* paste = m_timeLineWidget->findMenuAction(tr("Paste")))
        paste->setEnabled(canPaste);
}

void CKSMainEditWindow::handleEditingKey(const QKeyEvent* event)
{
    CKSTimeLineWidget* timeline = m_timeLineWidget;
    // Just the Ctrl bit is tested, so Ctrl+Shift+Z also undoes.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Z:
            timeline->on_btn_undo_clicked();
            break;
        case Qt::Key_Y:
            timeline->on_btn_redo_clicked();
            break;
        case Qt::Key_C:
            timeline->copyClip();
            break;
        case Qt::Key_X:
            timeline->cutClip();
            break;
        case Qt::Key_V:
            // The paste position is taken from the needle first, since pasteClips() is not given
            // one here.
            timeline->setPastePositionFromNeedle();
            timeline->pasteClips(0);
            break;
        default:
            break;
        }
        // Leaving here keeps Ctrl combinations away from the plain keys: Ctrl+U does not split.
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        timeline->on_btn_del_clicked();
        break;
    case Qt::Key_U:
        timeline->on_btn_splite_clicked();
        break;
    // Shift is not looked at, so a plus typed with Shift works like the one on the keypad.
    case Qt::Key_Plus:
        timeline->on_smallSlider_clicked();
        break;
    case Qt::Key_Minus:
        timeline->on_bigSlider_clicked();
        break;
    case Qt::Key_Left:
        // The player may still show another timeline, so the edited one is put back before the
        // needle steps. The other arrow keys do the same.
        showEditingTimelineInPlayer();
        timeline->stepFrame(false);
        break;
    case Qt::Key_Right:
        showEditingTimelineInPlayer();
        timeline->stepFrame(true);
        break;
    case Qt::Key_Up:
        showEditingTimelineInPlayer();
        timeline->jumpToEditPoint(false);
        break;
    case Qt::Key_Down:
        showEditingTimelineInPlayer();
        timeline->jumpToEditPoint(true);
        break;
    case Qt::Key_BracketLeft:
        // The flag picks the end to trim: true for "[", which the menus' key table calls TrimIn,
        // false for "]", its TrimOut.
        timeline->trimCurrentClipToNeedle(true);
        break;
    case Qt::Key_BracketRight:
        timeline->trimCurrentClipToNeedle(false);
        break;
    case Qt::Key_Space:
        m_playerPanel->on_btnClicked();
        break;
    default:
        break;
    }
}

// Does nothing when the player already shows the edited timeline, so repeated arrow keys do not
// load it again. Otherwise it is loaded at the needle, with 40 ms passed as 40000 microseconds.
void CKSMainEditWindow::showEditingTimelineInPlayer()
{
    CKSTimeline* current = m_engineManager->currentTimeline.data();
    if (current && m_playerPanel->currentTimeline() != current)
        m_playerPanel->setCurrentTimeline(current, m_timeLineWidget->needleTime() * 1000);
}
