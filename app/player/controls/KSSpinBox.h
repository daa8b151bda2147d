#pragma once

#include "app/player/controls/KSScrubSpinBox.h"

#include <QSpinBox>

// The integer number field of the edit panels; the pointer is hidden while it scrubs.
class CKSSpinBox : public CKSScrubSpinBox<QSpinBox> {
    Q_OBJECT
public:
    explicit CKSSpinBox(QWidget* parent = nullptr);

signals:
    void startTracking();
    void endTracking();
    void showFunctionMenu(bool& isShown);

protected:
    void notifyStartTracking() override { emit startTracking(); }
    void notifyEndTracking() override { emit endTracking(); }
    bool notifyShowFunctionMenu() override;
    Qt::CursorShape scrubCursor() const override { return Qt::BlankCursor; }
};
