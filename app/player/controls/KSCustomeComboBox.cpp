/*
 * Opens the list at item 0 with the icons in place, then puts the remembered item back, without
 * its icon, on closing. Signals are blocked around both index changes, so listeners don't take
 * them for choices.
 */
#include "app/player/controls/KSCustomeComboBox.h"

#include <QIcon>
#include <QSignalBlocker>

CKSCustomeComboBox::CKSCustomeComboBox(QWidget* parent) : QComboBox(parent) {}

void CKSCustomeComboBox::setIconList(const QStringList& paths)
{
    iconPaths = paths;
}

void CKSCustomeComboBox::setLastIndex(int index)
{
    lastIndex = index;
}

void CKSCustomeComboBox::showPopup()
{
    if (!iconPaths.isEmpty()) {
        lastIndex = currentIndex();
        {
            const QSignalBlocker blocker(this);
            setCurrentIndex(0);
        }
        for (int i = 0; i < iconPaths.size(); ++i) {
            if (!iconPaths[i].isEmpty())
                setItemIcon(i + 1, QIcon(iconPaths[i]));
        }
    }
    QComboBox::showPopup();
}

void CKSCustomeComboBox::hidePopup()
{
    // An index of -1 or past the last item restores nothing.
    if (lastIndex >= 0 && lastIndex < count()) {
        setItemIcon(lastIndex, QIcon());
        const QSignalBlocker blocker(this);
        setCurrentIndex(lastIndex);
    }
    QComboBox::hidePopup();
}

#include "moc_KSCustomeComboBox.cpp"
