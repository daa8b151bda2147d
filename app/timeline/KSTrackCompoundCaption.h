#pragma once

#include "app/timeline/KSTrackCaptionPlacement.h"
#include "engine/project/captions/EkProjTrackCompoundCaption.h"

// The application's model of a compound caption on a video track, over the
// engine's: its time range, placement, and the corners of the whole group
// and of each text item.
class CKSTrackCompoundCaption : public TKSTrackCaptionPlacement<CEkProjTrackCompoundCaption> {
public:
    explicit CKSTrackCompoundCaption(CEkProjTrackCompoundCaption* caption)
        : TKSTrackCaptionPlacement(caption)
    {
    }

    CEkProjTrackCompoundCaption* engineCompoundCaption() const { return engineObject(); }
    QString getPackageId() const
    {
        return m_engine ? m_engine->getPackageId().toQString() : QString();
    }
    // The name the timeline shows for it.
    QString displayName;
    int getCaptionCount() const { return m_engine ? m_engine->getCaptionCount() : 0; }
    // Corners in canvas coordinates (top-left, bottom-left, bottom-right,
    // top-right) of the group's box or of one item's box, by the engine's
    // box types; the vector is untouched without an engine object.
    void getCompoundBoundingVertices(int boxType, std::vector<QPointF>& vertices) const;
    void getCaptionBoundingVertices(int index, int boxType, std::vector<QPointF>& vertices) const;
};
