/*
 * Checks, without a running detector, the predicates that decide which steps a request asks for,
 * and the empty state of a new result. Requests are filled in the order of their words, so {0, 0,
 * 0, 0x2} sets the fourth word and leaves the rest zero. The assertions at the end stop the build,
 * not a test run, if the interface becomes concrete or loses its virtual destructor.
 */
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkHumanDetector.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(EkHumanDetectionRequest, FaceStepRunsForFacesActionsAndHandsOnlyWithinFaceDetection)
{
    // The words in a row are faces, face actions, EE, hands, gestures and segmentation; reordering
    // the request's fields would change what the rows test.
    const struct {
        SEkHumanDetectionRequest request;
        bool handsInFaceDetection;
        bool runs;
        const char* why;
    } cases[] = {
        {{}, true, false, "all words zero"},
        {{0x1}, false, true, "faces"},
        {{0x80}, false, true, "any bit of the low byte"},
        {{0x100}, false, false, "face bits above the low byte"},
        {{0, 0x40}, false, true, "face actions"},
        {{0, 0x80}, false, false, "face action bits above 0x7f"},
        {{0, 0, 0x1}, true, false, "EE alone"},
        {{0, 0, 0, 0x2}, false, false, "hands, not within face detection"},
        {{0, 0, 0, 0x2}, true, true, "hands within face detection"},
        {{0, 0, 0, 0x10}, true, false, "hand bits above 0xf"},
        {{0, 0, 0, 0, 0x10000}, true, true, "gesture 17"},
        {{0, 0, 0, 0, 0x20000}, true, false, "no gesture 18"},
        {{0, 0, 0, 0, 0x100000001ull}, true, true, "gestures read from the low 32 bits"},
        {{0, 0, 0, 0, 0x100000000ull}, true, false, "high gesture word ignored"},
        {{0, 0, 0, 0, 0, 0x3}, true, false, "segmentation alone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkRequestRunsFaceStep(c.request, c.handsInFaceDetection), c.runs) << c.why;
}

TEST(EkHumanDetectionRequest, ThreeDimensionalSetsNeedTheHeadPoseBit)
{
    const uint64_t sets[] = {kEkFaceRequestExtra3D, kEkFaceRequestEyeballCenters3D,
                             kEkFaceRequestEyeballContours3D};
    // Both bits have to be tested together: the set's bit alone and the pose bit alone are each
    // refused.
    for (uint64_t set : sets) {
        EXPECT_FALSE(EkRequestAsksFor3DSet({set}, set)) << set;
        EXPECT_TRUE(EkRequestAsksFor3DSet({set | kEkFaceRequestPose3D}, set)) << set;
        EXPECT_FALSE(EkRequestAsksFor3DSet({kEkFaceRequestPose3D}, set)) << set;
    }
}

TEST(EkHumanDetectionRequest, SegmentationKindsZeroAndOneOnly)
{
    SEkHumanDetectionRequest request;
    // Bits 1 and 2 are set. Kind 2 is refused although its bit is there, so the kind needs a range
    // check before it is used as a shift.
    request.segmentationFlags = 0x2 | 0x4;
    EXPECT_FALSE(EkRequestAsksForSegmentation(request, 0));
    EXPECT_TRUE(EkRequestAsksForSegmentation(request, 1));
    EXPECT_FALSE(EkRequestAsksForSegmentation(request, 2)) << "no third kind";
    EXPECT_FALSE(EkRequestAsksForSegmentation(request, -1));
    request.segmentationFlags = 0x1;
    EXPECT_TRUE(EkRequestAsksForSegmentation(request, 0));
}

TEST(EkHumanDetectionResult, StartsWithoutRecordsOrMasks)
{
    const SEkHumanDetectionResult result;
    EXPECT_TRUE(result.faces.empty());
    EXPECT_TRUE(result.hands.empty());
    for (const SEkSegmentationMask& mask : result.masks) {
        EXPECT_FALSE(mask.frame);
        EXPECT_EQ(mask.confidence, 0.0f);
    }
}

// Detectors are held through the interface and destroyed through it.
static_assert(std::has_virtual_destructor_v<IEkHumanDetector>);
static_assert(std::is_abstract_v<IEkHumanDetector>);
