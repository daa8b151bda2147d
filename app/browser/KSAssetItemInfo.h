#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

#include <cstdint>

// The kinds of item the browser offers.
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

// One item offered by the browser, carried by value between the browser,
// the timeline, the player and the engine manager. Times in microseconds.
struct SKSAssetItemInfo {
    KSItemType itemType = KSItemImport;
    uint8_t state = 0;
    QString name;
    QString auxText;
    QString filePath;
    int64_t duration = 0;
    QString durationText;
    QPixmap cover;
    QString displayName;
    bool missing = false;
};
Q_DECLARE_METATYPE(SKSAssetItemInfo)
