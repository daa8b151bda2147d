/*
 * Carries face ids from one detection to the next and prepares boxes for detection filtering and
 * tracking. Matching is greedy in box order: each box takes the best published face still free, so
 * an earlier box can claim a face that a later one overlaps more. EkMatchFaceBoxes and
 * EkMergeFaceBoxes share that rule and differ only in how they remember taken ids. The tracker
 * functions choose a pyramid level by box size and convert the box to it.
 */
#include "engine/face/tracker/EkFaceIdentity.h"

#include "engine/face/tracker/EkFaceDetections.h"

#include <algorithm>

namespace {

bool identityInside(const SEkFaceBox& inner, const SEkFaceBox& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The published face the box matches, or -1; isTaken(id) tells the faces
// matched to earlier boxes, which cannot match again.
template <typename IsTaken>
int64_t matchOf(const SEkFaceBox& box, const std::map<uint64_t, SEkFaceBox>& published, float low,
                float containment, IsTaken isTaken)
{
    // Starts below any IoU, so even a box without overlap becomes a candidate; the final test
    // against low then rejects it.
    float best = -1.0f;
    int64_t candidate = -1;
    for (const auto& [id, old] : published) {
        if (isTaken(id))
            continue;
        const float iou = EkBoxIoU(box, old);
        // Ends the whole search, even if an earlier face was already a good candidate. A box
        // covering half of the published box it lies in has IoU 0.5, below 0.92, and so counts as
        // a new face.
        if ((identityInside(box, old) || identityInside(old, box)) && iou < containment)
            return -1;
        // The strict comparison gives a tie to the lowest id, since the map is walked in ascending
        // order.
        if (iou > best) {
            best = iou;
            candidate = int64_t(id);
        }
    }
    return best > low ? candidate : -1;
}

} // namespace

std::vector<int64_t> EkMatchFaceBoxes(const std::vector<SEkFaceBox>& boxes,
                                      const std::map<uint64_t, SEkFaceBox>& published, float low,
                                      float containment)
{
    std::vector<int64_t> matches;
    for (const SEkFaceBox& box : boxes)
        matches.push_back(matchOf(box, published, low, containment, [&](uint64_t id) {
            return std::find(matches.begin(), matches.end(), int64_t(id)) != matches.end();
        }));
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
    // The right and bottom edges are inclusive, hence the -1: left 40 and width 101 on level 3
    // give left 10, width 26 and right 35.
    out.right = out.left + (w + scale - 1) / scale - 1;
    out.bottom = out.top + (h + scale - 1) / scale - 1;
    return out;
}

SEkFaceTrackerPlacement EkFaceTrackerPlacement(const SEkFaceBox& box)
{
    const int w = int(box.right - box.left);
    const int h = int(box.bottom - box.top);
    SEkFaceTrackerPlacement placement;
    // Either side alone can raise the level, and the limits themselves stay on the lower one: 128
    // gives level 2, 129 gives level 3.
    placement.level = (w > 128 || h > 128) ? 3 : ((w > 64 || h > 64) ? 2 : 1);
    placement.box = EkFaceTrackerBoxOnLevel(box, placement.level);
    return placement;
}

void EkMergeFaceBoxes(const std::vector<SEkFaceBox>& boxes,
                      const std::map<uint64_t, SEkFaceBox>& published, bool keepPublishedBox,
                      uint64_t* nextId, std::vector<SEkMergedFace>* faces)
{
    faces->clear();
    for (const SEkFaceBox& box : boxes) {
        // New faces take ids past every published one, so they never look taken.
        const int64_t match =
            matchOf(box, published, kFaceMatchLowIoU, kFaceMatchContainment, [&](uint64_t id) {
                // The list built so far doubles as the set of taken ids, so two boxes of one
                // detection cannot share a published face.
                return std::any_of(faces->begin(), faces->end(),
                                   [id](const SEkMergedFace& face) { return face.id == id; });
            });
        SEkMergedFace face;
        face.isNew = match < 0;
        // *nextId must start above every published id, or a new face could receive the id of an
        // existing one.
        face.id = face.isNew ? (*nextId)++ : uint64_t(match);
        // at() finds the entry because a match is always a key of published.
        face.box = (!face.isNew && keepPublishedBox) ? published.at(face.id) : box;
        faces->push_back(face);
    }
}

void EkFilterDetectedFaces(std::vector<SEkFaceIntBox>* boxes, std::vector<float>* scores, int32_t maxFaces,
                           const SEkFaceSizeLimits& limits)
{
    // The cut comes before the size test, so a small box among the first maxFaces uses up a place
    // that no later box fills.
    const size_t keep = std::min(boxes->size(), size_t(std::max(maxFaces, 0)));
    boxes->resize(keep);
    scores->resize(std::min(scores->size(), keep));
    size_t kept = 0;
    for (size_t i = 0; i < boxes->size(); ++i) {
        const SEkFaceIntBox& box = (*boxes)[i];
        if (float(box.bottom - box.top) * limits.verticalScale < float(limits.minHeight) ||
            float(box.right - box.left) * limits.horizontalScale < float(limits.minWidth))
            continue;
        (*boxes)[kept] = box;
        // Scores may be fewer than boxes; those present move with their box so that equal indices
        // still belong together.
        if (i < scores->size())
            (*scores)[kept] = (*scores)[i];
        ++kept;
    }
    boxes->resize(kept);
    scores->resize(std::min(scores->size(), kept));
}

float EkFaceAreaRatio(const SEkFaceIntBox& box, float detectorArea)
{
    return float(box.right - box.left) * float(box.bottom - box.top) / detectorArea;
}
