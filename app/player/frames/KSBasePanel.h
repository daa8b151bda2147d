#pragma once

#include <QFrame>

// The common frame of the large panels (player, browser, clip editor): one
// background for all of them through the application style sheet.
class CKSBasePanel : public QFrame {
    Q_OBJECT
public:
    explicit CKSBasePanel(QWidget* parent = nullptr);
};
