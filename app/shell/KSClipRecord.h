#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// A clip as the copy and paste commands exchange it through the engine
// manager's clipboard, and as the adding of a browser item describes it.
// Times in milliseconds, as the clip widgets keep them.
struct SKSClipRecord {
    // 0 when the copy command filled the record, set by the adding.
    int flag = 0;
    // The clip widget kind (0 video, 1 audio, 2 effect-like, 3 transition)
    // and subtype (0 to 7).
    int kind = 0;
    int subtype = 0;
    QString mediaPath;
    int64_t trimIn = 0;
    int64_t trimOut = 0;
    int64_t length = 0;
    // The clip's element of the project document; empty for effects.
    QByteArray clipXml;
    // The element of the project document of the caption or sticker the
    // clip carries, its look and placement, or those of the timeline effects
    // of an effect, filter or adjustment set, their strength and parameters;
    // empty for other records.
    QByteArray carriedXml;
    QString packageId;
    QString name;
    QString displayName;
    // The built-in effects of an adjustment set.
    QStringList effectNames;
};
