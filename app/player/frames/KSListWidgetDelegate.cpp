/*
 * Sets an editor's geometry to the item's full rectangle, in place of the one the base delegate
 * would compute.
 */
#include "app/player/frames/KSListWidgetDelegate.h"

CKSListWidgetDelegate::CKSListWidgetDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CKSListWidgetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

#include "moc_KSListWidgetDelegate.cpp"
