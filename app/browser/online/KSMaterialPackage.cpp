/*
 * Turns a downloaded material archive into a package file on disk, and a listed material into the
 * record its tile shows. Extraction and search agree on one folder because both derive it from the
 * archive path through materialUnpackedFolder. The patterns from KSPackageFilePatterns pass
 * through suffixFilter before use, for the file search as well as for the asset type lookup. No
 * state is kept here: what lies on disk decides whether a record gets a package path.
 */
#include "app/browser/online/KSMaterialPackage.h"

#include "app/browser/http/KSEffectInfo.h"
#include "app/browser/pages/KSBasePagePanel.h"
#include "app/shell/KSStartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int64_t kTransitionDuration = 1000000;
constexpr int64_t kMaterialDuration = 3000000;
constexpr int kRecordCoverEdge = 80;

QString filterOfSuffix(const QString& suffix)
{
    return QStringLiteral("*.") + suffix;
}

// Every pattern names a file suffix; one written without its "*." would
// match only a file of exactly that name and never a package.
QString suffixFilter(const QString& pattern)
{
    return pattern.startsWith("*.") ? pattern : filterOfSuffix(pattern);
}

} // namespace

QString materialUnpackedFolder(const QString& archivePath)
{
    // baseName ends at the first dot, so /cache/ab.1.zip unpacks to /cache/ab; archives in one
    // directory need names that differ before that dot.
    const QFileInfo archive(archivePath);
    return archive.path() + "/" + archive.baseName();
}

QStringList materialPackageFileFilters()
{
    QStringList filters;
    for (const QString& pattern : KSPackageFilePatterns())
        filters << suffixFilter(pattern);
    return filters;
}

QString findMaterialPackageFile(const QString& archivePath)
{
    const QString folder = materialUnpackedFolder(archivePath);
    // Only the top level of the folder is searched, and a missing folder gives an empty list. With
    // several matches the unsorted directory order decides which one is taken.
    const QStringList entries =
        QDir(folder).entryList(materialPackageFileFilters(), QDir::Files, QDir::Unsorted);
    return entries.isEmpty() ? QString() : folder + "/" + entries.first();
}

QString unpackMaterialArchive(const QString& archivePath)
{
    const QString folder = materialUnpackedFolder(archivePath);
    ExtractAssetBag(archivePath, folder);
    const QString package = findMaterialPackageFile(archivePath);
    if (package.isEmpty()) {
        // An archive left behind would still pass the existence check in materialTileRecord
        // although it has no package to offer.
        QFile::remove(archivePath);
        QDir(folder).removeRecursively();
    }
    return package;
}

int assetTypeOfPackageSuffix(const QString& path)
{
    // Dots in directory names do not count: /a.b/file has no suffix and gives 0, as does a name
    // that ends in a dot.
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf('.');
    if (dot < 0 || dot == name.size() - 1)
        return 0;
    const QString wanted = filterOfSuffix(name.mid(dot + 1));
    const QMap<int, QString>& patterns = KSPackageFilePatterns();
    // QMap iterates in ascending key order, so the first match is the smallest type.
    for (auto it = patterns.cbegin(); it != patterns.cend(); ++it) {
        if (suffixFilter(it.value()) == wanted)
            return it.key();
    }
    return 0;
}

QPixmap materialRecordCover(const QString& coverPath)
{
    if (coverPath.isEmpty() || !QFile::exists(coverPath))
        return {};
    const QPixmap cover(coverPath);
    const QSize largest(kRecordCoverEdge, kRecordCoverEdge);
    // Covers are shrunk but not enlarged: 160 x 120 becomes 80 x 60, while 60 x 40 stays as it is.
    if (cover.isNull() || (cover.width() <= largest.width() && cover.height() <= largest.height()))
        return cover;
    return cover.scaled(largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

KSItemType materialTileKind(const SKSMaterialCategory& category)
{
    switch (category.type) {
    case 2:
        if (category.category == 1)
            return KSItemFilter;
        if (category.category == 2 || category.category == 3)
            return KSItemEffect;
        // This includes category 0, a list of type 2 that is not restricted by category.
        return KSItemImport;
    case 3:
        return KSItemCaption;
    case 4:
        return KSItemSticker;
    case 5:
        return KSItemTransition;
    case 15:
        return KSItemCompoundCaption;
    default:
        return KSItemImport;
    }
}

SKSAssetItemInfo materialTileRecord(const SKSMaterialCategory& category,
                                    const SKSEffectInfo& material)
{
    SKSAssetItemInfo record;
    record.itemType = materialTileKind(category);
    record.name = material.displayNameZhCn;
    record.displayName = material.displayNameZhCn;
    // For a caption the name is the text CKSMaterialPreview writes on the timeline; the listed
    // title stays in displayName.
    if (record.itemType == KSItemCaption)
        record.name = QStringLiteral("Text");
    record.duration = record.itemType == KSItemTransition ? kTransitionDuration : kMaterialDuration;
    record.cover = materialRecordCover(material.coverPath);
    if (!material.packagePath.isEmpty() && QFile::exists(material.packagePath))
        record.filePath = findMaterialPackageFile(material.packagePath);
    return record;
}
