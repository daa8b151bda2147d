#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

#include <cstdint>

// The kinds of item the browser offers; the values are fixed (they travel in
// clipAddCancel signals).
enum KSItemType : int32_t {
    KSItemImport = 0,
    KSItemNone = 1,
    KSItemVideo = 2,
    KSItemAudio = 3,
    KSItemImage = 4,
    KSItemDefaultCaption = 5,
    KSItemCaption = 6,
    KSItemCompoundCaption = 7,
    KSItemSticker = 8,
    KSItemEffect = 9,
    KSItemFilter = 10,
    KSItemTransition = 11,
    KSItemAdjust = 12,
};

// One item offered by the browser: a media file, an online material, the
// default caption, the adjustment item, the "none" item or the Import tile.
// Carried by tiles, drags, previews and add requests.
struct SKSAssetItemInfo {
    KSItemType itemType = KSItemImport;
    uint8_t state = 0;
    QString name;
    QString auxText;
    QString filePath;
    int64_t duration = 0; // microseconds on the timeline when added
    QString durationText;
    QPixmap cover;
    QString displayName;
    bool missing = false;
};

Q_DECLARE_METATYPE(KSItemType)
Q_DECLARE_METATYPE(SKSAssetItemInfo)

// Registers "SKSAssetItemInfo" and "KSItemType" for queued signals; called at
// start-up, any further call does nothing.
void registerAssetItemMetaTypes();
