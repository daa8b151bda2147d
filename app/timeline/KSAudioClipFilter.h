#pragma once

#include "app/timeline/KSFilter.h"

class CEkProjAudioFx;

// The model of one audio effect of an audio clip.
class CKSAudioClipFilter : public CKSFilter {
public:
    explicit CKSAudioClipFilter(const QString& name);

    // Takes a reference to the effect, drops the old one and loads the cache
    // from the effect's instance.
    void setEngineFx(CEkProjAudioFx* fx);
};
