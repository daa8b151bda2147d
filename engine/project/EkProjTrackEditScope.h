#pragma once

#include "engine/project/EkProjTrack.h"

// Marks one public edit of a track. Only the outermost edit drops the engine
// timeline (through notify) and, when it ends, updates the track duration.
class CEkProjTrack::EditScope {
public:
    explicit EditScope(CEkProjTrack* track) : m_track(track) { ++m_track->m_editDepth; }
    ~EditScope()
    {
        if (--m_track->m_editDepth == 0) {
            m_track->m_notifiedInEdit = false;
            m_track->updateDuration();
        }
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    CEkProjTrack* m_track;
};
