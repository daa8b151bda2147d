#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"

#include <cstdint>
#include <vector>

// A face filling most of the detector input is often a false detection; it
// is confirmed on a shrunken, zero-padded copy of the input.

// The one box of the list whose area ratio lies above `ratio`, or -1 when
// none or several do.
int32_t EkFaceSingleLargeBox(const std::vector<SEkFaceIntBox>& boxes, float detectorArea, float ratio);

// Boxes found on the shrunken copy mapped back to the input: paddings
// removed, divided by the shrink ratio, rounded.
void EkFaceUnshrinkBoxes(std::vector<SEkFaceIntBox>* boxes, int32_t horizontalPadding,
                         int32_t verticalPadding, float shrinkRatio);

// Whether the shrunken copy confirms the large face: exactly one of its
// boxes has an area ratio above `ratio` and below 1.3.
bool EkFaceLargeFaceConfirmed(const std::vector<SEkFaceIntBox>& shrunkenBoxes, float detectorArea,
                              float ratio);

// Removes box `index` and its score.
void EkFaceDropBox(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores, int32_t index);
