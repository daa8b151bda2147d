#pragma once

#include "engine/core/text/EkString.h"

class CEkAppFxInstance;
class IEkProjectContext;

// The capture image overlay: a still image or a CAF image sequence shown in a
// corner of the capture scene, as one "Storyboard" effect instance whose
// description places it. Corner 0 is top right, 1 top left, 2 bottom left,
// 3 bottom right; margins keep it off the scene's edges. A requested width or
// height of 0 follows the source's aspect ratio. The out pointer is set to
// null first and stays null when the file is neither a readable image nor a
// CAF sequence of a usable size, or the effect is unknown.
void buildImageSequenceStoryboard(IEkProjectContext* context, int sceneWidth, int sceneHeight,
                                  const CEkString& path, int requestedWidth, int requestedHeight,
                                  float opacity, int corner, int horizontalMargin,
                                  int verticalMargin, CEkAppFxInstance** instance);
