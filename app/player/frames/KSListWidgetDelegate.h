#pragma once

#include <QStyledItemDelegate>

// Lets an item's editor cover exactly the item's rectangle.
class CKSListWidgetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CKSListWidgetDelegate(QObject* parent = nullptr);

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
