#pragma once

#include "engine/project/EkAudioClipCallbackBase.h"

class CEkProjTimeline;

// One music file of the applied theme as the engine plays it: the timeline's
// music gains under its end fade.
class CEkAudioClipCallbackForThemeMusicTrack : public CEkAudioClipCallbackBase {
public:
    CEkAudioClipCallbackForThemeMusicTrack(CEkProjTimeline* timeline, const CEkString& path)
        : CEkAudioClipCallbackBase(path), m_timeline(timeline)
    {
    }

    void getAudioGains(float* left, float* right, int64_t time) override;

protected:
    IEkProjectContext* ownerContext() const override;

private:
    CEkProjTimeline* m_timeline;
};
