#include "app/browser/tiles/KSElidedLabel.h"

#include <algorithm>

namespace {

constexpr QChar kEllipsis(0x2026);

} // namespace

// Names of files and of the material centre's items: shown as written, never
// as markup.
CKSElidedLabel::CKSElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void CKSElidedLabel::setWholeText(const QString& text, int textRoom)
{
    whole = text;
    room = textRoom;
    elide();
    updateGeometry();
}

QSize CKSElidedLabel::sizeHint() const
{
    return hintFor(QLabel::sizeHint(), whole);
}

QSize CKSElidedLabel::minimumSizeHint() const
{
    return hintFor(QLabel::minimumSizeHint(), QString(kEllipsis));
}

QSize CKSElidedLabel::hintFor(QSize hint, const QString& shown) const
{
    hint.rwidth() +=
        fontMetrics().horizontalAdvance(shown) - fontMetrics().horizontalAdvance(text());
    return hint;
}

void CKSElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void CKSElidedLabel::elide()
{
    // Before the layout has placed the label its width means nothing.
    const int width = testAttribute(Qt::WA_Resized) ? std::min(room, contentsRect().width()) : room;
    const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, width);
    setText(shown);
    setToolTip(shown == whole ? QString() : whole);
}
