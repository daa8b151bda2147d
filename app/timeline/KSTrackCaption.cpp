#include "app/timeline/KSTrackCaption.h"

void CKSTrackCaption::getBoundingVertices(std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    std::vector<CEkPointF> corners;
    m_engine->getBoundingVertices(&corners);
    keepVertices(corners, vertices);
}
