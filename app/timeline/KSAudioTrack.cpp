/*
 * Asks the engine's audio track for a built-in transition and leaves the model's bookkeeping to
 * the base track.
 */
#include "app/timeline/KSAudioTrack.h"

#include "app/timeline/KSTransition.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjTransition.h"

CKSAudioTrack::CKSAudioTrack() : CKSTrack(AudioKind) {}

CKSAudioTransition* CKSAudioTrack::setBuiltinTransition(int sourceClipIndex, const QString& name)
{
    auto* track = static_cast<CEkProjAudioTrack*>(engineTrack());
    if (!track)
        return nullptr;
    // Starts as null, so keepTransition gets a defined pointer even when the engine hands none
    // back.
    CEkProjAudioTransition* added = nullptr;
    const bool accepted =
        track->setBuiltinTransition(sourceClipIndex, CEkString::fromQString(name), &added);
    return keepTransition<CKSAudioTransition>(accepted, added, sourceClipIndex, name);
}
