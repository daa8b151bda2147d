#pragma once

#include "app/timeline/KSTrack.h"

class CKSAudioTransition;

// The model of an audio track.
class CKSAudioTrack : public CKSTrack {
public:
    CKSAudioTrack();

    // The built-in audio transition on the cut after the clip; an empty name
    // removes it. The new transition's model, or null when the engine
    // refuses or removed the transition.
    CKSAudioTransition* setBuiltinTransition(int sourceClipIndex, const QString& name);
};
