#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QStringList>

// The kind of a local media file by its lower-cased suffix: image, audio or
// video, or none for a suffix the browser does not take.
bool mediaKindOfPath(const QString& path, KSItemType* kind);
// The suffixes of a media kind, in the order the file dialogs list them.
const QStringList& mediaSuffixes(KSItemType kind);
// The probed duration in microseconds, rounded down to a multiple of 30;
// 0 when the file cannot be probed.
int64_t probedMediaDuration(const QString& path);

// Cover heights and widths of the media records.
struct SKSMediaCoverSizes {
    int imageHeight;
    int audioWidth;
};
// A media page record of a file with its cover, duration and duration
// text; false for a suffix in no list.
bool makeMediaRecord(const QString& path, const SKSMediaCoverSizes& coverSizes,
                     SKSAssetItemInfo* record);
