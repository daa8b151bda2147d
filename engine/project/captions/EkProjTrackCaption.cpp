#include "engine/project/captions/EkProjTrackCaption.h"

// The timeline has no way to ask for the padded text box yet: its captions
// show their bounding boxes.
void CEkProjTrackCaption::getBoundingVertices(std::vector<CEkPointF>* vertices)
{
    if (owningTimeline())
        getBoundingVerticesScaled(BoundingBox, nullptr, vertices);
}
