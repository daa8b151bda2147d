#pragma once

#include <QLabel>

// A one-line label that cuts its text short with an ellipsis to fit the
// width its layout gives it, so that a label squeezed by its neighbours
// shows the start of its text rather than its middle. Its size hint is
// the whole text's; the whole text is its tooltip while cut short.
class CKSElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit CKSElidedLabel(QWidget* parent = nullptr);

    // `room` bounds the width until the layout has placed the label.
    void setWholeText(const QString& text, int room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    // QLabel's `hint` with `shown` in place of the text it shows.
    QSize hintFor(QSize hint, const QString& shown) const;

    QString whole;
    int room = 0;
};
