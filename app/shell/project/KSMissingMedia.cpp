#include "app/shell/project/KSMissingMedia.h"

#include "engine/project/EkProjClip.h"

#include <QCoreApplication>

QString KSMissingMediaPath(KSMissingMediaKind kind)
{
    const QString folder = QCoreApplication::applicationDirPath();
    switch (kind) {
    case KSMissingMediaKind::Video:
        return folder + QStringLiteral("/default_missingVideo.mp4");
    case KSMissingMediaKind::Image:
        return folder + QStringLiteral("/default_missingImage.png");
    case KSMissingMediaKind::Audio:
        break;
    }
    return folder + QStringLiteral("/default_missingAudio.mp3");
}

QString KSSavedMediaPath(const CEkProjClip* clip)
{
    const QString path = clip->getFilePath().toQString();
    const QString original =
        clip->getTemplateAttachment(CEkString::fromQString(KSOriginalPathKey())).toQString();
    if (original.isEmpty())
        return path;
    for (const KSMissingMediaKind kind :
         {KSMissingMediaKind::Video, KSMissingMediaKind::Image, KSMissingMediaKind::Audio})
        if (path == KSMissingMediaPath(kind))
            return original;
    return path;
}
