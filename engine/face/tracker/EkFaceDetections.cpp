/*
 * Turns the raw output of a prior-box face detector into pixel boxes and thins out overlapping
 * faces. Regressions are first decoded to corner boxes in unit coordinates, then priors are
 * filtered by score, sorted and suppressed, and only the survivors are scaled to pixels. The prior
 * index ties the arrays together: prior k has its box at float 4k and its face score at 2k + 1.
 * Finished face records go through the same greedy suppression, but in the order they arrive. No
 * state is held between calls; working storage belongs to the caller or lasts for one call.
 */
#include "engine/face/tracker/EkFaceDetections.h"

#include <algorithm>
#include <cmath>

namespace {

// Views four floats in place, so the reference lives only as long as the buffer. Prior 3 starts at
// float 12. The field order of SEkFaceBox must match the order in which EkDecodePriorBoxes writes
// the corners.
const SEkFaceBox& cornerBox(const float* cornerForm, int32_t prior)
{
    static_assert(sizeof(SEkFaceBox) == 4 * sizeof(float), "corner boxes are four packed floats");
    return *reinterpret_cast<const SEkFaceBox*>(cornerForm + 4 * prior);
}

// Greedy suppression over boxes in a fixed order: box(i) gives position i's
// box; *kept gets the kept positions in the order they were kept. *flagged
// is working storage.
template <typename BoxOf>
void suppress(int32_t count, float iouThreshold, int32_t limit, BoxOf box,
              std::vector<uint8_t>* flagged, std::vector<int32_t>* kept)
{
    kept->clear();
    // A flag of 1 means the position is still undecided; it drops to 0 when the box is kept or
    // suppressed. remaining counts the flags still set and ends the loop early.
    flagged->assign(size_t(count), 1);
    int32_t remaining = count;
    for (int32_t i = 0; i < count && int32_t(kept->size()) < limit && remaining > 0; ++i) {
        if (!(*flagged)[size_t(i)])
            continue;
        kept->push_back(i);
        (*flagged)[size_t(i)] = 0;
        --remaining;
        const SEkFaceBox first = box(i);
        for (int32_t j = i + 1; j < count; ++j) {
            // Only later positions need testing, as earlier ones are already settled. An IoU
            // exactly at the threshold survives.
            if ((*flagged)[size_t(j)] && EkBoxIoU(first, box(j)) > iouThreshold) {
                (*flagged)[size_t(j)] = 0;
                --remaining;
            }
        }
    }
}

int32_t detectionRoundToInt(float v)
{
    // Halves round away from zero: 10.5 gives 11 and -0.5 gives -1.
    return int32_t(std::round(v));
}

} // namespace

float EkBoxIoU(const SEkFaceBox& a, const SEkFaceBox& b)
{
    const float areaA = (a.right - a.left) * (a.bottom - a.top);
    const float areaB = (b.right - b.left) * (b.bottom - b.top);
    // Written as a negation so that a NaN area is caught too; it also keeps the division below
    // from becoming 0 / 0.
    if (!(areaA > 0) || !(areaB > 0))
        return 0;
    // Without the clamp, boxes apart on both axes would multiply two negative lengths into a
    // positive overlap. Two 10 x 10 boxes shifted by 5 along one axis give 50 / (100 + 100 - 50),
    // about 0.33.
    const float w = std::max(std::min(a.right, b.right) - std::max(a.left, b.left), 0.0f);
    const float h = std::max(std::min(a.bottom, b.bottom) - std::max(a.top, b.top), 0.0f);
    const float intersection = w * h;
    return intersection / (areaA + areaB - intersection);
}

void EkDecodePriorBoxes(const float* priors, const float* regressions, int32_t boxValueCount,
                        float* centreForm, float* cornerForm)
{
    for (int32_t k = 0; k + 4 <= boxValueCount; k += 4) {
        const float* p = priors + k;
        const float* d = regressions + k;
        // Centre shifts are measured in prior sizes: a centre of 0.5, a width of 0.2 and a
        // regression of 1 give 0.52. The exponential keeps the size positive, and all-zero
        // regressions return the prior itself.
        const float cx = p[0] + 0.1f * p[2] * d[0];
        const float cy = p[1] + 0.1f * p[3] * d[1];
        const float w = p[2] * std::exp(0.2f * d[2]);
        const float h = p[3] * std::exp(0.2f * d[3]);
        centreForm[k] = cx;
        centreForm[k + 1] = cy;
        centreForm[k + 2] = w;
        centreForm[k + 3] = h;
        cornerForm[k] = cx - w / 2;
        cornerForm[k + 1] = cy - h / 2;
        cornerForm[k + 2] = cx + w / 2;
        cornerForm[k + 3] = cy + h / 2;
    }
}

void EkSelectBoxes(const float* scores, int32_t priorCount, const float* cornerForm,
                   float scoreThreshold, float iouThreshold, int32_t topK,
                   std::vector<int32_t>* kept, SEkBoxSelectionScratch* scratch)
{
    std::vector<int32_t>& candidates = scratch->candidates;
    candidates.clear();
    for (int32_t k = 0; k < priorCount; ++k)
        if (scores[2 * k + 1] > scoreThreshold)
            candidates.push_back(k);
    // Positions into the candidates, sorted by descending score through a
    // min-heap; equal scores keep whatever order the heap gives them.
    std::vector<int32_t>& order = scratch->order;
    order.resize(candidates.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    const auto higher = [&](int32_t a, int32_t b) {
        return scores[2 * candidates[size_t(a)] + 1] > scores[2 * candidates[size_t(b)] + 1];
    };
    std::make_heap(order.begin(), order.end(), higher);
    std::sort_heap(order.begin(), order.end(), higher);

    const int32_t count = int32_t(order.size());
    // Suppression sees positions in score order, so the best box of an overlapping group is the
    // one that stays.
    suppress(
        count, iouThreshold, std::min(topK, count),
        [&](int32_t i) { return cornerBox(cornerForm, candidates[size_t(order[size_t(i)])]); },
        &scratch->flagged, &scratch->positions);
    // kept may be scratch->kept, as EkDecodeFaceDetections passes it, which is why the positions
    // are collected in a separate list.
    kept->clear();
    // Two lookups lead back to the prior: position 0 with order[0] = 2 and candidates[2] = 57
    // yields prior 57.
    for (int32_t position : scratch->positions)
        kept->push_back(candidates[size_t(order[size_t(position)])]);
}

void EkDecodeFaceDetections(const float* priors, const float* regressions, const float* scores,
                            int32_t boxValueCount, float* centreForm, float* cornerForm,
                            int32_t width, int32_t height, float scoreThreshold,
                            float iouThreshold, int32_t topK, std::vector<SEkFaceIntBox>* boxes,
                            std::vector<float>* faceScores, SEkBoxSelectionScratch* scratch)
{
    EkDecodePriorBoxes(priors, regressions, boxValueCount, centreForm, cornerForm);
    EkSelectBoxes(scores, boxValueCount / 4, cornerForm, scoreThreshold, iouThreshold, topK,
                  &scratch->kept, scratch);
    boxes->clear();
    faceScores->clear();
    for (int32_t prior : scratch->kept) {
        const SEkFaceBox& box = cornerBox(cornerForm, prior);
        int32_t left = detectionRoundToInt(float(width) * box.left);
        int32_t top = detectionRoundToInt(float(height) * box.top);
        int32_t right = detectionRoundToInt(float(width) * box.right);
        int32_t bottom = detectionRoundToInt(float(height) * box.bottom);
        left = std::max(left, 0);
        top = std::max(top, 0);
        // The last valid column is width - 1. At width 100, a box from 40 to 109 overhangs by 10
        // and becomes 30 to 99.
        if (right > width - 1) {
            left -= right - (width - 1);
            right = width - 1;
        }
        if (bottom > height - 1) {
            top -= bottom - (height - 1);
            bottom = height - 1;
        }
        boxes->push_back({left, top, right, bottom});
        faceScores->push_back(scores[2 * prior + 1]);
    }
}

void EkSuppressOverlappingFaces(const std::vector<XSFaceInfo>& faces, std::vector<XSFaceInfo>* output)
{
    const int32_t count = int32_t(faces.size());
    const auto boxOf = [&](int32_t i) {
        const XSFaceInfo& f = faces[size_t(i)];
        return SEkFaceBox{float(f.left), float(f.top), float(f.right), float(f.bottom)};
    };
    std::vector<uint8_t> flagged;
    std::vector<int32_t> kept;
    // The limit equals the number of records, so only overlap can drop one.
    suppress(count, 0.35f, count, boxOf, &flagged, &kept);
    for (int32_t i : kept)
        output->push_back(faces[size_t(i)]);
}
