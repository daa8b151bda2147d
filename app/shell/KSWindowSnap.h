#pragma once

#include <QPoint>
#include <QRect>

// Where a frameless window goes when the drag of its title bar ends near an
// edge of the screen: the top edge maximises it, the left and right edges
// dock it to that half of the screen. The edges and the halves belong to the
// screen that was under the cursor at the last press, in global coordinates,
// so that a screen whose origin is not 0, 0 docks on itself.
struct SKSWindowSnapState {
    QRect available; // the screen's available geometry
    QRect leftHalf;
    QRect rightHalf;
};

enum class EKSWindowSnap { None, Maximise, LeftHalf, RightHalf };

// The state for a screen's available geometry; halves in integer division.
SKSWindowSnapState KSWindowSnapStateFor(const QRect& available);

// The state shared by all windows of the process: the primary screen's until
// the first press, then that of the screen under the cursor at each press.
const SKSWindowSnapState& KSWindowSnapState();
// Takes the first screen whose available geometry holds the point; a point
// on no screen keeps the state as it was.
void KSUpdateWindowSnapState(const QPoint& globalPos);

// What a release at that global point does.
EKSWindowSnap KSWindowSnapAt(const SKSWindowSnapState& state, const QPoint& globalPos);
