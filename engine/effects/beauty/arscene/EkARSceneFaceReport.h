#pragma once

#include "engine/face/detector/EkDetectedFace.h"

#include <vector>

struct IEkARSceneFaceInfoReceiver;
struct SEkARSceneFrameState;

// The detected faces as a receiver hears them: rectangles and 2-D points
// turned from frame pixels into -1..1 over the frame's scaled bounds, y up.
// Rectangle corners are rounded to whole canvas pixels first.
std::vector<SEkDetectedFace> EkARSceneNormalisedFaces(const SEkARSceneFrameState& state);

// Hands the receiver the normalised faces, then their ids with rectangles
// clamped to the frame.
void EkARSceneReportFaces(IEkARSceneFaceInfoReceiver* receiver, const SEkARSceneFrameState& state);
