#include "app/shell/drafts/KSDraftsFolder.h"

#include "engine/io/files/EkFileSystemEngine.h"

#include <QFile>
#include <QStandardPaths>
#include <QUuid>

QString DraftsFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/PloverVideoProjects");
}

QString KSDraftFolderPath(const QString& draftId)
{
    return DraftsFolderPath() + QLatin1Char('/') + draftId;
}

QString KSDraftProjectPath(const QString& draftId)
{
    return KSDraftFolderPath(draftId) + QStringLiteral("/project.xml");
}

QString KSDraftCoverPath(const QString& draftId)
{
    return KSDraftFolderPath(draftId) + QStringLiteral("/cover.jpg");
}

QString KSDraftIndexPath()
{
    return DraftsFolderPath() + QStringLiteral("/draftInfo.json");
}

bool KSNamesSpecialFile(const QString& path)
{
    return EkIsSpecialFilePath(CEkString::fromQString(path));
}

QString KSNewDraftId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString KSKeepFileAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".damaged");
    QString aside = stem;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = stem + QLatin1Char('.') + QString::number(n);
    return QFile::copy(path, aside) ? aside : QString();
}
