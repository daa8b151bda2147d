#pragma once

#include "engine/project/EkProjObject.h"

class CEkProjTrack;

// A transition on the cut between a source clip and the clip after it. The
// track stores it under the source clip's index and keeps that index current.
class CEkProjTransition : public CEkProjObject {
public:
    CEkProjTransition(int32_t objectType, CEkProjTrack* track, int32_t sourceClipIndex,
                      IEkProjectContext* context)
        : CEkProjObject(objectType, context), m_track(track), m_sourceClipIndex(sourceClipIndex)
    {
    }

    void detach(IEkProjectContext* context) override
    {
        m_track = nullptr;
        CEkProjObject::detach(context);
    }

    CEkProjTrack* getTrack() const { return m_track; }
    int32_t getSourceClipIndex() const { return m_sourceClipIndex; }
    void setSourceClipIndex(int32_t index) { m_sourceClipIndex = index; }

private:
    CEkProjTrack* m_track;
    int32_t m_sourceClipIndex;
};
