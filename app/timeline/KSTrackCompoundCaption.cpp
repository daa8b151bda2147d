#include "app/timeline/KSTrackCompoundCaption.h"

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
