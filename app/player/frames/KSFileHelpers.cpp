/*
 * Splits paths with QFileInfo: baseName() stops at the first dot, so "/a/b.tar.gz" gives "/a/b",
 * while suffix() starts after the last.
 */
#include "app/player/frames/KSFileHelpers.h"

#include <QFileInfo>
#include <QStringList>

QString pathWithoutSuffix(const QString& path)
{
    const QFileInfo info(path);
    return info.absolutePath() + "/" + info.baseName();
}

bool isWebpFile(const QString& path)
{
    static const QStringList animatedSuffixes = {"webp"};
    const QFileInfo info(path);
    return info.exists() && animatedSuffixes.contains(info.suffix(), Qt::CaseSensitive);
}
