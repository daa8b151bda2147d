#pragma once

#include <QString>

class CEkProjClip;

// Stand-ins for media files that no longer exist, shipped beside the
// executable: a long still video, an image and a silent sound. A clip that
// plays one keeps the saved path under the attachment "oriPath".
enum class KSMissingMediaKind { Video, Image, Audio };

// The stand-in's path under the application folder.
QString KSMissingMediaPath(KSMissingMediaKind kind);
// The attachment key that keeps the path a stand-in replaces.
inline QString KSOriginalPathKey()
{
    return QStringLiteral("oriPath");
}
// The path a clip is saved with: its saved original while a stand-in plays,
// so that a save never cuts the project from its media.
QString KSSavedMediaPath(const CEkProjClip* clip);
