#pragma once

#include "engine/face/tracker/EkFaceBoxGeometry.h"
#include "engine/face/tracker/EkFaceTrackerRecords.h"

#include <cstdint>
#include <vector>

// Intersection over union of two corner-form boxes (left, top, right,
// bottom), without one-pixel additions; 0 when either area is not positive.
float EkBoxIoU(const SEkFaceBox& a, const SEkFaceBox& b);

// Decodes boxValueCount / 4 prior boxes (centre x, centre y, width, height in
// unit input coordinates) with their regressions into centre form and corner
// form (boxValueCount floats each).
void EkDecodePriorBoxes(const float* priors, const float* regressions, int32_t boxValueCount,
                        float* centreForm, float* cornerForm);

// Working lists of a box selection, kept by its caller so that the
// selections of a video's frames reuse their storage.
struct SEkBoxSelectionScratch {
    std::vector<int32_t> candidates;
    std::vector<int32_t> order;
    std::vector<int32_t> positions;
    std::vector<uint8_t> flagged;
    std::vector<int32_t> kept;
};

// The kept prior indexes, best first: priors whose face score (the second of
// each score pair) is above scoreThreshold, sorted by descending score, then
// greedily suppressed where their IoU with a kept box is above
// iouThreshold, at most topK.
void EkSelectBoxes(const float* scores, int32_t priorCount, const float* cornerForm,
                   float scoreThreshold, float iouThreshold, int32_t topK,
                   std::vector<int32_t>* kept, SEkBoxSelectionScratch* scratch);

// Decodes, selects and maps the kept boxes to width x height pixels: a box
// past the right (bottom) edge is moved in by its overhang and keeps its
// size, a box before the left (top) edge is clipped. Both outputs are
// cleared first.
void EkDecodeFaceDetections(const float* priors, const float* regressions, const float* scores,
                            int32_t boxValueCount, float* centreForm, float* cornerForm,
                            int32_t width, int32_t height, float scoreThreshold,
                            float iouThreshold, int32_t topK, std::vector<SEkFaceIntBox>* boxes,
                            std::vector<float>* faceScores, SEkBoxSelectionScratch* scratch);

// Greedy suppression in array order (no sorting by score): a record whose box
// overlaps an earlier kept one by IoU above 0.35 is dropped. The kept records
// are appended whole to output.
void EkSuppressOverlappingFaces(const std::vector<XSFaceInfo>& faces, std::vector<XSFaceInfo>* output);
