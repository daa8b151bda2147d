#include "app/timeline/KSVideoTrack.h"

#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoTrack.h"

CKSVideoTrack::CKSVideoTrack() : CKSTrack(VideoKind) {}

CKSVideoTransition* CKSVideoTrack::setBuiltinTransition(int sourceClipIndex, const QString& name)
{
    auto* track = static_cast<CEkProjVideoTrack*>(engineTrack());
    if (!track)
        return nullptr;
    CEkProjVideoTransition* added = nullptr;
    const bool accepted =
        track->setBuiltinTransition(sourceClipIndex, CEkString::fromQString(name), &added);
    return keepTransition<CKSVideoTransition>(accepted, added, sourceClipIndex, name,
                                              int32_t(CKSTransition::VideoMedia),
                                              int32_t(CKSVideoTransition::BuiltinKind));
}

CKSVideoTransition* CKSVideoTrack::setPackagedTransition(int sourceClipIndex,
                                                         const QString& packageId)
{
    auto* track = static_cast<CEkProjVideoTrack*>(engineTrack());
    if (!track)
        return nullptr;
    CEkProjVideoTransition* added = nullptr;
    const bool accepted =
        track->setPackagedTransition(sourceClipIndex, CEkString::fromQString(packageId), &added);
    return keepTransition<CKSVideoTransition>(accepted, added, sourceClipIndex, packageId,
                                              int32_t(CKSTransition::VideoMedia),
                                              int32_t(CKSVideoTransition::PackagedKind));
}
