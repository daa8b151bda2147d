#pragma once

#include "app/timeline/KSClipWidget.h"

// The clip widget of an effect-like item: a caption, compound caption or
// sticker (on the carrier clips of video rows) or a timeline effect, filter
// or adjustment (on effect rows). It shows the item's type icon and name and
// is never wider than four desktop widths.
class CKSEffectClipWidget : public CKSClipWidget {
    Q_OBJECT
public:
    CKSEffectClipWidget(int kind, int subtype, QWidget* parent = nullptr);

    void updateWidth() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_icon;
    int m_bodyWidth = 0;
};
