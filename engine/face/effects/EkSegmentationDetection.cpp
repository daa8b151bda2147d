/*
 * Turns a segment type into a kind number, asks pooled detectors for the mask of that kind, and
 * computes the Gaussian weights of the matte. The kind selects the model bit, the request flag and
 * the result's mask alike, so all three must keep the same order.
 */
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkHumanDetector.h"
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/face/effects/EkSegmentationEffect.h"

#include <cmath>
#include <map>

namespace {

// The model kind each segmentation kind needs of a detector.
constexpr uint64_t kModelKinds[2] = {0x100, 0x4000};

} // namespace

int32_t EkSegmentationKind(const CEkString& type)
{
    static const std::map<CEkString, int32_t> kinds = {{CEkString("background"), 0},
                                                      {CEkString("sky"), 1}};
    const auto found = kinds.find(type);
    return found == kinds.end() ? -1 : found->second;
}

void EkSegmentationGaussianWeights(float sigma, float weights[9])
{
    if (sigma == 0.0f)
        sigma = (9 - 1) / 2 * 0.75f;
    float sum = 0.0f;
    // With sigma 0 taken as 3, the centre is 1 and the ends exp(-16/18), about 0.41. The sum is
    // about 6.53, so they end as 0.153 and 0.063. Weights off the centre count twice because each
    // fills two slots.
    for (int k = 0; k <= 4; ++k) {
        const float w = std::exp(-float(k * k) / (2.0f * sigma * sigma));
        weights[4 + k] = w;
        weights[4 - k] = w;
        sum += k == 0 ? w : 2.0f * w;
    }
    for (int i = 0; i < 9; ++i)
        weights[i] /= sum;
}

CEkVideoFrameRef CEkSegmentation::detectMask(IEkVideoFrame* input, int32_t kind)
{
    const bool poolFlag = threadCheck();
    if (m_detectorClientId == -1)
        CEkHumanDetectorPool::registerClient(poolFlag, m_detectorClientId, 0);
    // The kind indexes two-entry tables unchecked, so it must be 0 or 1; renderPasses keeps -1
    // away.
    const uint64_t modelKind = kModelKinds[kind];
    IEkHumanDetector* detector =
        CEkHumanDetectorPool::getDetector(m_detectorClientId, 0, poolFlag, false);
    // No detector and one without the model bit are treated alike: a second lookup, then an empty
    // reference, on which renderPasses copies the input.
    if (!detector || !(detector->GetFeatureFlags() & modelKind))
        detector = CEkHumanDetectorPool::getDetector(m_detectorClientId, 1, poolFlag, false);
    if (!detector || !(detector->GetFeatureFlags() & modelKind))
        return CEkVideoFrameRef();
    SEkHumanDetectionResult result;
    SEkHumanDetectionRequest request;
    request.segmentationFlags = kind == 0 ? 0x1 : 0x2;
    detector->Detect(result, input, request);
    return result.masks[kind].frame;
}
