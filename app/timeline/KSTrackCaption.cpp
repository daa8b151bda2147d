#include "app/timeline/KSTrackCaption.h"

void CKSTrackCaption::getBoundingVertices(std::vector<QPointF>& vertices) const
{
    if (!m_engine)
        return;
    std::vector<CEkPointF> corners;
    m_engine->getBoundingVertices(&corners);
    keepVertices(corners, vertices);
}

QString CKSTrackCaption::getText() const
{
    return engineCaption() ? engineCaption()->getText().toQString() : QString();
}

QString CKSTrackCaption::getCaptionRendererPackageId() const
{
    return engineCaption() ? engineCaption()->getRendererPackageId().toQString() : QString();
}

bool CKSTrackCaption::applyCaptionRenderer(const QString& packageId)
{
    return engineCaption() &&
           engineCaption()->applyModularCaptionRenderer(CEkString::fromQString(packageId));
}
