/*
 * Picks out a single suspiciously large face box, checks it against the boxes found on a shrunken
 * copy, and can drop it with its score. The functions keep no state; the caller carries the box
 * index and lists between them.
 */
#include "engine/face/tracker/EkFaceLargeFace.h"

#include "engine/face/tracker/EkFaceIdentity.h"

#include <cmath>

namespace {

// Above this a box is larger than the input could show: a false face.
constexpr float LargestAreaRatio = 1.3f;

} // namespace

int32_t EkFaceSingleLargeBox(const std::vector<SEkFaceIntBox>& boxes, float detectorArea, float ratio)
{
    int32_t found = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (EkFaceAreaRatio(boxes[i], detectorArea) <= ratio)
            continue;
        // A second large box makes the choice ambiguous. The -1 can go straight to EkFaceDropBox,
        // which ignores it.
        if (found >= 0)
            return -1;
        found = int32_t(i);
    }
    return found;
}

void EkFaceUnshrinkBoxes(std::vector<SEkFaceIntBox>* boxes, int32_t horizontalPadding,
                         int32_t verticalPadding, float shrinkRatio)
{
    // With padding 38 and ratio 0.6, 158 becomes 120 / 0.6 = 200. Nothing is clamped: 20, inside
    // the padding, becomes -30.
    const auto unshrink = [&](int32_t value, int32_t padding) {
        return int32_t(std::lround(float(value - padding) / shrinkRatio));
    };
    for (SEkFaceIntBox& box : *boxes) {
        box.left = unshrink(box.left, horizontalPadding);
        box.right = unshrink(box.right, horizontalPadding);
        box.top = unshrink(box.top, verticalPadding);
        box.bottom = unshrink(box.bottom, verticalPadding);
    }
}

bool EkFaceLargeFaceConfirmed(const std::vector<SEkFaceIntBox>& shrunkenBoxes, float detectorArea,
                              float ratio)
{
    int32_t count = 0;
    for (const SEkFaceIntBox& box : shrunkenBoxes) {
        const float area = EkFaceAreaRatio(box, detectorArea);
        // Both bounds are exclusive: with ratio 0.5, areas 0.6 and 1.4 count as one box and
        // confirm the face.
        if (area > ratio && area < LargestAreaRatio)
            ++count;
    }
    return count == 1;
}

void EkFaceDropBox(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores, int32_t index)
{
    if (index < 0 || size_t(index) >= boxes->size())
        return;
    boxes->erase(boxes->begin() + index);
    // The score list may be shorter than the box list, so it gets its own check. Later entries
    // move down by one in both.
    if (size_t(index) < scores->size())
        scores->erase(scores->begin() + index);
}
