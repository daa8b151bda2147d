#pragma once

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/online/KSMaterialCategory.h"

#include <QString>
#include <QStringList>

struct SKSEffectInfo;

// Where a downloaded material is unpacked, which package file it holds and
// what a listed material becomes as a tile.

// The folder beside the archive named after it without its suffixes.
QString materialUnpackedFolder(const QString& archivePath);
// The package file patterns of every asset type, each as "*.<suffix>".
QStringList materialPackageFileFilters();
// The first file of the unpacked folder that a package file pattern matches;
// empty when there is none.
QString findMaterialPackageFile(const QString& archivePath);
// Unpacks the archive beside itself and finds its package file. An archive
// that holds none (or cannot be unpacked safely) is removed with what came
// out of it, so that the material counts as not downloaded; the result is
// then empty.
QString unpackMaterialArchive(const QString& archivePath);
// The asset type whose package file pattern is "*." followed by the path's
// suffix; the smallest such type, 0 when none matches.
int assetTypeOfPackageSuffix(const QString& path);

// The material's cover as a tile record keeps it: at most a tile's size,
// since hundreds of records stay in memory; null when the file is absent.
QPixmap materialRecordCover(const QString& coverPath);
// The tile kind of every material of a list.
KSItemType materialTileKind(const SKSMaterialCategory& category);
// The tile record of a listed material; its file path is the package file
// when the archive is already unpacked.
SKSAssetItemInfo materialTileRecord(const SKSMaterialCategory& category,
                                    const SKSEffectInfo& material);
