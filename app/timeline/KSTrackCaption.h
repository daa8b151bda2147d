#pragma once

#include "app/timeline/KSTrackCaptionPlacement.h"
#include "engine/project/captions/EkProjTrackCaption.h"

// The application's model of a caption on a video track, over the engine's
// caption: its time range, placement and corners.
class CKSTrackCaption : public TKSTrackCaptionPlacement<CEkProjTrackCaption> {
public:
    explicit CKSTrackCaption(CEkProjTrackCaption* caption) : TKSTrackCaptionPlacement(caption) {}

    CEkProjTrackCaption* engineCaption() const { return engineObject(); }
    QString getText() const;
    QString getCaptionRendererPackageId() const;
    // False without an engine caption or when the renderer does not apply.
    bool applyCaptionRenderer(const QString& packageId);
    // The four corners in canvas coordinates (top-left, bottom-left,
    // bottom-right, top-right); the vector is untouched without an engine
    // caption.
    void getBoundingVertices(std::vector<QPointF>& vertices) const;
};
