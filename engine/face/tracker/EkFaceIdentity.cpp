#include "engine/face/tracker/EkFaceIdentity.h"

#include "engine/face/tracker/EkFaceDetections.h"

#include <set>

namespace {

bool inside(const SEkFaceBox& inner, const SEkFaceBox& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

std::vector<int64_t> EkMatchFaceBoxes(const std::vector<SEkFaceBox>& boxes,
                                      const std::map<uint64_t, SEkFaceBox>& published, float low,
                                      float containment)
{
    std::vector<int64_t> matches(boxes.size(), -1);
    std::set<uint64_t> taken;
    for (size_t i = 0; i < boxes.size(); ++i) {
        float best = -1.0f;
        int64_t candidate = -1;
        for (const auto& [id, old] : published) {
            if (taken.count(id) != 0)
                continue;
            const float iou = EkBoxIoU(boxes[i], old);
            if ((inside(boxes[i], old) || inside(old, boxes[i])) && iou < containment) {
                candidate = -1;
                best = -1.0f;
                break;
            }
            if (iou > best) {
                best = iou;
                candidate = int64_t(id);
            }
        }
        if (candidate >= 0 && best > low) {
            matches[i] = candidate;
            taken.insert(uint64_t(candidate));
        }
    }
    return matches;
}

SEkTrackerBox EkFaceTrackerBoxOnLevel(const SEkFaceBox& box, int32_t level)
{
    const int left = int(box.left);
    const int top = int(box.top);
    const int w = int(box.right - box.left);
    const int h = int(box.bottom - box.top);
    // Level n is 2^(n-1) times smaller; sizes round up as the level images do.
    const int scale = level == 3 ? 4 : (level == 2 ? 2 : 1);
    SEkTrackerBox out;
    out.left = left / scale;
    out.top = top / scale;
    out.right = out.left + (w + scale - 1) / scale - 1;
    out.bottom = out.top + (h + scale - 1) / scale - 1;
    return out;
}

SEkFaceTrackerPlacement EkFaceTrackerPlacement(const SEkFaceBox& box)
{
    const int w = int(box.right - box.left);
    const int h = int(box.bottom - box.top);
    SEkFaceTrackerPlacement placement;
    placement.level = (w > 128 || h > 128) ? 3 : ((w > 64 || h > 64) ? 2 : 1);
    placement.box = EkFaceTrackerBoxOnLevel(box, placement.level);
    return placement;
}
