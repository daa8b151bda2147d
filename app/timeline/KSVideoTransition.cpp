#include "app/timeline/KSVideoTransition.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/effects/EkProjClipFilter.h"

CKSVideoTransition::CKSVideoTransition(int32_t sourceClipIndex, const QString& nameOrPackageId,
                                       int32_t mediaType, int32_t kind)
    : CKSTransition(sourceClipIndex, nameOrPackageId, mediaType), m_kind(kind)
{
}

QString CKSVideoTransition::getNameOrPackageId() const
{
    const CEkProjTransition* transition = engineTransition();
    if (!transition || transition->getKind() != CEkProjTransition::VideoKind)
        return {};
    const auto* video = static_cast<const CEkProjVideoTransition*>(transition);
    switch (video->getSourceKind()) {
    case EkBuiltinFxSource:
        return QString::fromUtf8(video->getBuiltinFxName().toQByteArray());
    case EkPackagedFxSource:
        return video->getPackageId().toQString();
    default:
        return {};
    }
}
