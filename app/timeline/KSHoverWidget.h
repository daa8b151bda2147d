#pragma once

#include <QPixmap>
#include <QWidget>

class CKSClipWidget;

// The translucent image of a clip widget that follows the mouse while a row
// drags the clip. It grabs the clip once per drag and then only moves.
class CKSHoverWidget : public QWidget {
    Q_OBJECT
public:
    explicit CKSHoverWidget(QWidget* parent = nullptr);

    void showGrab(CKSClipWidget* clip, const QPoint& point);
    void setGrabbed(bool grabbed) { m_grabbed = grabbed; }
    bool isGrabbed() const { return m_grabbed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    bool m_grabbed = false;
};
