#pragma once

#include <QFrame>

// What the edit area shows while nothing is selected: an empty title strip
// over "No clip Selected".
class CKSBlankPanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSBlankPanel(QWidget* parent = nullptr);
};
