#pragma once

#include <QMetaType>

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

Q_DECLARE_METATYPE(TrackWidgetType)
Q_DECLARE_METATYPE(ClipMoveType)
Q_DECLARE_METATYPE(InsertPosLineRegion)
