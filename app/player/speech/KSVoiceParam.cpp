/*
 * Copies a timeline clip's path, speed, in point and trims into plain fields, which do not follow
 * later changes to the clip.
 */
#include "app/player/speech/KSVoiceParam.h"

#include "app/timeline/KSClip.h"

CKSVoiceParam::CKSVoiceParam(QObject* parent) : QObject(parent) {}

void CKSVoiceParam::readClip(const CKSClip* clip)
{
    if (!clip)
        return;
    path = clip->currentPath.toQString();
    speed = clip->getSpeed();
    inPoint = clip->getInPoint();
    trimIn = clip->getTrimIn();
    trimOut = clip->getTrimOut();
}

#include "moc_KSVoiceParam.cpp"
