#pragma once

class CEkProjVideoClip;
class QXmlStreamWriter;

// The clip's "positioner" element: placement, background, image motion,
// blending and the positioner's packages; nothing while the clip's
// positioner is off.
void KSWritePositioner(QXmlStreamWriter& writer, CEkProjVideoClip* clip);
