#pragma once

#include "app/timeline/KSTrack.h"

class CKSVideoTransition;

// The model of a video track.
class CKSVideoTrack : public CKSTrack {
public:
    CKSVideoTrack();

    // The transition on the cut after the clip, built in by name or from an
    // installed package by id; an empty name or id removes it. The new
    // transition's model, which replaces the cut's old one, or null when the
    // engine refuses or removed the transition.
    CKSVideoTransition* setBuiltinTransition(int sourceClipIndex, const QString& name);
    CKSVideoTransition* setPackagedTransition(int sourceClipIndex, const QString& packageId);
};
