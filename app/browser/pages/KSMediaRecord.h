#pragma once

#include "app/browser/KSAssetItemInfo.h"

#include <QPixmap>
#include <QSize>
#include <QStringList>

struct SEkAVFileInfo;

// The kind of a local media file by its lower-cased suffix: image, audio or
// video, or none for a suffix the browser does not take.
bool mediaKindOfPath(const QString& path, KSItemType* kind);
// The kind of a probed file as the timeline takes it: a file named as a
// video that holds sound alone (a voice memo saved as .mp4) is audio.
// KSItemImport for a kind the editor does not take.
KSItemType probedMediaKind(const SEkAVFileInfo& info);
// The suffixes of a media kind, in the order the file dialogs list them.
const QStringList& mediaSuffixes(KSItemType kind);
// The probed duration in microseconds, rounded down to a multiple of 30;
// 0 when the file cannot be probed.
int64_t probedMediaDuration(const QString& path);
// Whether the probe finds an audio stream in the file.
bool probedMediaHasSound(const QString& path);

// A picture file's cover, upright as the preview and the export show it
// (EXIF orientation applied), fitted into the box keeping its shape, and
// decoded at that size rather than whole: a 12-megapixel photograph takes a
// quarter of the time. Null when the file cannot be read.
QPixmap mediaPictureCover(const QString& path, const QSize& box);
// The same at the height, as wide as its shape makes it.
QPixmap mediaPictureCoverOfHeight(const QString& path, int height);

// Cover heights and widths of the media records.
struct SKSMediaCoverSizes {
    int imageHeight;
    int audioWidth;
};
// A media page record of a file with its cover, duration and duration
// text, of the kind its suffix names unless the probe finds sound alone;
// false for a suffix in no list.
bool makeMediaRecord(const QString& path, const SKSMediaCoverSizes& coverSizes,
                     SKSAssetItemInfo* record);
