#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// The kinds and states that the clip widgets, the track rows and the track
// list pass to each other through their signals.

// The kind of a track row.
enum TrackWidgetType : int {
    Main = 0,
    Video = 1,
    Audio = 2,
    Effect = 3,
    TopNull = 4,
    BottomNull = 5
};

// What a press on a clip widget grabbed: its left trim handle, its body (a
// move) or its right trim handle.
enum ClipMoveType : int { LeftTrim = 0, MoveBody = 1, RightTrim = 2 };

// The side of a row at which the insert line offers a new row.
enum InsertPosLineRegion : int { AboveRow = 0, BelowRow = 1 };

// Adding a clip from the browser: idle or cancelled, a floating clip follows
// the drag, dropped.
enum ClipAddState : int { AddIdle = 0, AddAdding = 1, AddAdded = 2 };

// What a row or the list reports when it has placed a new clip widget. Times
// in microseconds; trackType is the row kind, clipType the clip widget kind
// and effectType its subtype.
struct AddedClipInfo {
    QString filePath;
    int64_t inPoint = 0;
    int64_t outPoint = 0;
    int64_t duration = 0;
    int trackType = 2;
    int clipType = 0;
    int effectType = 6;
    int reserved1 = -1;
    int reserved2 = -1;
};

Q_DECLARE_METATYPE(AddedClipInfo)
Q_DECLARE_METATYPE(ClipAddState)
Q_DECLARE_METATYPE(TrackWidgetType)
Q_DECLARE_METATYPE(ClipMoveType)
Q_DECLARE_METATYPE(InsertPosLineRegion)
