#include "app/timeline/KSEffectClipWidget.h"

#include <QPainter>

namespace {

QString iconOfSubtype(int subtype)
{
    switch (subtype) {
    case CKSClipWidget::CaptionSubtype:
    case CKSClipWidget::RendererCaptionSubtype:
    case CKSClipWidget::SpeechCaptionSubtype:
        return ":/res/images/browser/btn_caption.png";
    case CKSClipWidget::CompoundCaptionSubtype:
        return ":/res/images/browser/btn_captionmodel.png";
    case CKSClipWidget::StickerSubtype:
        return ":/res/images/browser/btn_sticker.png";
    case CKSClipWidget::EffectSubtypeFx:
        return ":/res/images/browser/btn_effect.png";
    case CKSClipWidget::AdjustSubtype:
        return ":/res/images/browser/btn_adjust.png";
    default:
        return ":/res/images/browser/btn_filter.png";
    }
}

} // namespace

CKSEffectClipWidget::CKSEffectClipWidget(int kind, int subtype, QWidget* parent)
    : CKSClipWidget(kind, parent, subtype)
{
    m_icon = QPixmap(iconOfSubtype(subtype)).scaledToWidth(20, Qt::SmoothTransformation);
}

void CKSEffectClipWidget::updateWidth()
{
    // Very long items keep small coordinates.
    m_bodyWidth =
        std::min(int((getOutPoint() - getInPoint()) * pixelsPerMsec()), 2 * s_twiceDesktopWidth);
    resizeToBody(m_bodyWidth);
}

void CKSEffectClipWidget::paintEvent(QPaintEvent* event)
{
    CKSClipWidget::paintEvent(event);
    if (isMoving())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int iconTop = (height() - m_icon.height()) / 2;
    const QRect iconRect(kHandleWidth + 5, iconTop, m_icon.width(), m_icon.height());
    QRect shown = iconRect.intersected(rect().adjusted(0, 0, -10, 0));
    if (shown.width() < m_icon.width())
        shown.translate(-5, 0);
    painter.drawPixmap(shown, m_icon);
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(
        QRect(m_icon.width() + kHandleWidth + 10, iconTop, m_bodyWidth - m_icon.width() - 10, 20),
        Qt::AlignVCenter | Qt::AlignLeft, label());
}

#include "moc_KSEffectClipWidget.cpp"
