#pragma once

#include "app/player/controls/KSScrubSpinBox.h"

#include <QDoubleSpinBox>

// The real-valued number field of the edit panels; Shift scrubs ten times faster.
class CKSDoubleSpinBox : public CKSScrubSpinBox<QDoubleSpinBox> {
    Q_OBJECT
public:
    explicit CKSDoubleSpinBox(QWidget* parent = nullptr);

signals:
    void startTracking();
    void endTracking();
    void showFunctionMenu(bool& isShown);

protected:
    void notifyStartTracking() override { emit startTracking(); }
    void notifyEndTracking() override { emit endTracking(); }
    bool notifyShowFunctionMenu() override;
    Qt::CursorShape scrubCursor() const override { return Qt::ArrowCursor; }
};
