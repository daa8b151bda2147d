#pragma once

#include <QComboBox>
#include <QStringList>

// A combo box whose items show their icons only while the list is open; the
// closed box shows the chosen item's text alone.
class CKSCustomeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CKSCustomeComboBox(QWidget* parent = nullptr);

    // Icon paths for items 1, 2, ...; item 0 never has an icon.
    void setIconList(const QStringList& paths);
    // The item restored when the list closes without a choice.
    void setLastIndex(int index);

    void showPopup() override;
    void hidePopup() override;

private:
    QStringList iconPaths;
    int lastIndex = -1;
};
