/*
 * Builds the browser's record of a local media file from its suffix, a probe by the streaming
 * context and, for pictures, a scaled cover. The suffix comes first and decides whether the file
 * is taken at all; the probe then supplies the duration and can turn a video into audio.
 * makeMediaRecord joins these steps, and the smaller functions answer single questions about a
 * path with a fresh probe, as no result is cached.
 */
#include "app/browser/pages/KSMediaRecord.h"

#include "app/panels/KSTimeText.h"
#include "app/player/export/KSExportDialog.h"
#include "engine/core/text/EkString.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QFileInfo>
#include <QWidget>

namespace {

constexpr int64_t kRecordImageDuration = 4000000;
constexpr int64_t kRecordDurationGrain = 30;

bool probeMedia(const QString& path, SEkAVFileInfo* info)
{
    CEkStreamingContext* context = CEkStreamingContext::getInstance();
    // On false, with no context or an unreadable file, the callers leave info unused.
    return context && context->getAVFileInfo(CEkString::fromQString(path), info, 0, nullptr);
}

int64_t recordDuration(const SEkAVFileInfo& info)
{
    // Integer division rounds down to a multiple of 30: 1000000 becomes 999990, and anything below
    // 30 becomes 0.
    return info.duration / kRecordDurationGrain * kRecordDurationGrain;
}

} // namespace

const QStringList& mediaSuffixes(KSItemType kind)
{
    static const QStringList video{"mov", "mp4", "avi", "m4v", "mkv", "mpg", "f4v", "flv", "rmvb"};
    // "acc" is kept beside "aac" for drafts and filters that used it.
    static const QStringList audio{"acc", "aac", "m4a", "mp3", "wma", "wav"};
    static const QStringList image{"jpg", "png", "jpeg"};
    static const QStringList none;
    // The lists are static, so the returned references stay valid. Entries must be lower case,
    // because mediaKindOfPath lowers the suffix before it compares.
    switch (kind) {
    case KSItemVideo:
        return video;
    case KSItemAudio:
        return audio;
    case KSItemImage:
        return image;
    default:
        return none;
    }
}

bool mediaKindOfPath(const QString& path, KSItemType* kind)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // No suffix is in two lists at present; one added to several would take the first kind in this
    // order. On false, kind is left unwritten.
    for (KSItemType candidate : {KSItemImage, KSItemAudio, KSItemVideo}) {
        if (mediaSuffixes(candidate).contains(suffix)) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

KSItemType probedMediaKind(const SEkAVFileInfo& info)
{
    switch (info.mediaType) {
    case EkAVFileTypeImage:
        return KSItemImage;
    case EkAVFileTypeAudio:
        return KSItemAudio;
    case EkAVFileTypeVideo:
        // A container with sound but no picture, such as an mp4 with 0 video streams and 1 audio
        // stream, counts as audio. With no streams of either sort it stays a video.
        return info.videoStreamCount == 0 && info.audioStreamCount > 0 ? KSItemAudio : KSItemVideo;
    default:
        return KSItemImport;
    }
}

int64_t probedMediaDuration(const QString& path)
{
    SEkAVFileInfo info;
    // A result of 0 can mean a failed probe as well as a very short file.
    return probeMedia(path, &info) ? recordDuration(info) : 0;
}

bool probedMediaHasSound(const QString& path)
{
    SEkAVFileInfo info;
    return probeMedia(path, &info) && info.audioStreamCount > 0;
}

QPixmap mediaPictureCover(const QString& path, const QSize& box)
{
    const CEkString file = CEkString::fromQString(path);
    SEkImageFileInfo info;
    if (box.isEmpty() || !EkQueryImageFileInfo(file, &info))
        return QPixmap();
    // The reader scales the picture as stored, then turns it upright.
    const QSize stored = info.rotation % 2 ? box.transposed() : box;
    // With box 100 x 60 and an odd rotation, a stored 400 x 300 picture is fitted into 60 x 100 as
    // 60 x 45; turned upright it is 45 x 60 and fits the box.
    return QPixmap::fromImage(EkReadImageFile(file, true, uint32_t(stored.width()),
                                              uint32_t(stored.height()), Qt::KeepAspectRatio));
}

QPixmap mediaPictureCoverOfHeight(const QString& path, int height)
{
    // The width is practically unlimited, so the height sets the scale. A height of 0 makes the
    // box empty and the cover null.
    return mediaPictureCover(path, QSize(QWIDGETSIZE_MAX, height));
}

bool makeMediaRecord(const QString& path, const SKSMediaCoverSizes& coverSizes,
                     SKSAssetItemInfo* record)
{
    KSItemType kind = KSItemImport;
    if (!mediaKindOfPath(path, &kind))
        return false;
    SEkAVFileInfo probed;
    // Images are not probed, as their duration is fixed. A failed probe does not reject the file:
    // the record keeps the kind from the suffix and a duration of 0.
    const bool known = kind != KSItemImage && probeMedia(path, &probed);
    // The kind is corrected before the cover is chosen, so a video file with sound only gets the
    // music picture. A real video leaves here without a cover.
    if (known && kind == KSItemVideo && probedMediaKind(probed) == KSItemAudio)
        kind = KSItemAudio;
    SKSAssetItemInfo made;
    made.itemType = kind;
    made.name = QFileInfo(path).fileName();
    made.filePath = path;
    if (kind == KSItemImage)
        made.cover = mediaPictureCoverOfHeight(path, coverSizes.imageHeight);
    else if (kind == KSItemAudio)
        made.cover = QPixmap(":/res/images/common/item_music.png")
                         .scaledToWidth(coverSizes.audioWidth, Qt::SmoothTransformation);
    made.duration = kind == KSItemImage ? kRecordImageDuration : known ? recordDuration(probed) : 0;
    // The text is made from the rounded duration, so it agrees with the stored value.
    made.durationText = secondsToTimeText(int(displayedDurationSeconds(made.duration)));
    *record = made;
    return true;
}
