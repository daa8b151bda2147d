#include "app/timeline/KSTrackCompoundCaption.h"

namespace {

CEkPointF ekPoint(const QPointF& point)
{
    return CEkPointF(float(point.x()), float(point.y()));
}

} // namespace

QString CKSTrackCompoundCaption::getText(int index) const
{
    return m_engine ? m_engine->getText(index).toQString() : QString();
}

bool CKSTrackCompoundCaption::setText(int index, const QString& text)
{
    return m_engine && m_engine->setText(index, CEkString::fromQString(text));
}

QString CKSTrackCompoundCaption::getFontFamily(int index) const
{
    return m_engine ? m_engine->getFontFamily(index).toQString() : QString();
}

bool CKSTrackCompoundCaption::setFontFamily(int index, const QString& family)
{
    return m_engine && m_engine->setFontFamily(index, CEkString::fromQString(family));
}

SEkColor CKSTrackCompoundCaption::getTextColor(int index) const
{
    return m_engine ? m_engine->getTextColor(index) : SEkColor();
}

bool CKSTrackCompoundCaption::setTextColor(int index, const SEkColor& color)
{
    return m_engine && m_engine->setTextColor(index, color);
}

void CKSTrackCompoundCaption::rotateCaption(float degrees, const QPointF& centre)
{
    if (m_engine)
        m_engine->rotateCaption(degrees, ekPoint(centre));
}

void CKSTrackCompoundCaption::scaleCaption(float factor, const QPointF& centre)
{
    if (m_engine)
        m_engine->scaleCaption(factor, ekPoint(centre));
}

void CKSTrackCompoundCaption::getCompoundBoundingVertices(int boxType,
                                                          std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    std::vector<CEkPointF> corners;
    m_engine->getCompoundBoundingVertices(boxType, nullptr, &corners);
    keepVertices(corners, vertices);
}

void CKSTrackCompoundCaption::getCaptionBoundingVertices(int index, int boxType,
                                                         std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    std::vector<CEkPointF> corners;
    m_engine->getCaptionBoundingVertices(index, boxType, nullptr, &corners);
    keepVertices(corners, vertices);
}
