/*
 * Turns the frame state, scene and settings into the inputs of a human detection, and brings its
 * results back to frame pixels. Before detecting, the face count, request flags and detector kind
 * are chosen, and search regions go from text to frame pixels to host pixels, using a geometry
 * computed once per host picture. Afterwards the detection is filtered and scaled in place. The
 * functions keep no state of their own; two of them write to the structure passed in, and the rest
 * return values.
 */
#include "engine/effects/beauty/arscene/EkARSceneDetectionPlan.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Collects one wish per interested party and folds them together. With beauty shaping (5), a scene
// limit of 2 and a unified value of 3, the result is 2 with respectMin and 5 without it.
int32_t EkARSceneMaxFaces(const SEkARSceneFrameState& state, const CEkARSceneDescription* scene,
                          int32_t unifiedMaxFaces, bool respectMin)
{
    std::vector<int32_t> requests;
    if (state.beautyShape || state.skinColorActive || state.beautyFaceOnly ||
        state.advancedBeauty || state.makeupActive)
        requests.push_back(5);
    if (state.customAvatarActive && state.previewFaceTracking)
        requests.push_back(state.previewBodyFixed ? 1 : 5);
    if (scene)
        requests.push_back(scene->maxFaces == 0 ? 5 : scene->maxFaces);
    if (unifiedMaxFaces >= 1)
        requests.push_back(unifiedMaxFaces);
    else if (unifiedMaxFaces == 0 && respectMin)
        requests.push_back(5);
    // The start value is also the answer when nobody asks: 5 with respectMin, otherwise 1. With
    // respectMin it also caps the result at 5.
    int32_t count = respectMin ? 5 : 1;
    for (int32_t request : requests)
        count = respectMin ? std::min(count, request) : std::max(count, request);
    return count;
}

// Words that no branch sets keep the defaults of SEkHumanDetectionRequest. Action and expression
// flags are considered only when faces are needed, and gesture flags only when hands are.
SEkHumanDetectionRequest EkARSceneDetectionRequest(const SEkARSceneFrameState& state,
                                                   const CEkARSceneDescription* scene)
{
    SEkHumanDetectionRequest request;
    if (state.faceDetectionNeeded) {
        request.faceFlags = state.useFaceExtraInfo ? 15 : 3;
        if (scene)
            request.faceActionFlags = scene->faceActionDetection ? kEkFaceActionRequestMask : 0;
        if ((scene && scene->avatar) || (state.customAvatarActive && state.previewFaceTracking))
            request.expressionFlags = kEkExpressionRequestEE;
    }
    if (state.handDetectionNeeded) {
        request.handFlags = 3;
        if (scene)
            request.gestureFlags = scene->handActionDetection ? kEkGestureRequestMask : 0;
    }
    return request;
}

// Bit 16 is tested first, so a mode of 80, which has both bits, gives 1. The detection step also
// uses this kind to decide whether it waits for loading.
int32_t EkARSceneDetectorKind(int32_t detectorMode)
{
    if (detectorMode & 16)
        return 1;
    return (detectorMode & 64) ? 2 : 0;
}

// Adds to the regions already in the state without clearing them. In a 720 x 1280 frame,
// "-10,20,800,600" becomes 0, 20, 720, 600.
void EkARSceneParseDetectionRegions(const CEkString& text, SEkARSceneFrameState& state)
{
    for (const CEkString& piece : text.split(u';', SkipEmptyParts)) {
        // Empty parts are dropped before counting, so "1,,2,3,4" still passes as four numbers.
        const CEkStringList numbers = piece.split(u',', SkipEmptyParts);
        if (numbers.size() != 4) {
            ekCritical() << "Wrong ROI format ...";
            continue;
        }
        // Text that is no number reads as 0.
        state.detectionRegions.push_back(
            {std::max(0.0f, numbers[0].toFloat()), std::max(0.0f, numbers[1].toFloat()),
             std::min(float(state.width()), numbers[2].toFloat()),
             std::min(float(state.height()), numbers[3].toFloat())});
    }
}

SEkARSceneHostGeometry EkARSceneHostGeometry(int32_t hostWidth, int32_t hostHeight,
                                             int32_t quarterTurns, bool mirrored,
                                             const SEkARSceneFrameState& state)
{
    SEkARSceneHostGeometry host;
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: -1 becomes 3.
    host.quarterTurns = ((quarterTurns % 4) + 4) % 4;
    host.mirrored = mirrored;
    const bool sideways = host.quarterTurns % 2 == 1;
    const int32_t uprightWidth = sideways ? hostHeight : hostWidth;
    const int32_t uprightHeight = sideways ? hostWidth : hostHeight;
    // One ratio, taken from the widths, serves both axes. A 1920 x 1080 host turned once is 1080
    // wide when upright, so a frame 540 wide gives 2. The width check avoids a division by zero.
    if ((uprightWidth != state.width() || uprightHeight != state.height()) && state.width() > 0)
        host.ratio = float(uprightWidth) / float(state.width());
    return host;
}

SEkDetectionRegion EkARSceneRegionOnHost(const std::array<float, 4>& region,
                                         const SEkARSceneHostGeometry& host, int32_t frameWidth,
                                         int32_t frameHeight)
{
    const float w = float(frameWidth), h = float(frameHeight);
    // Undoes the host's display rotation. The value runs from 1 to 4, and 4 (an unrotated host)
    // falls to the default case, which leaves the point alone. With one host turn in a 720 x 1280
    // frame, turns is 3 and (100, 200) becomes (200, 620).
    const int32_t turns = 4 - host.quarterTurns;
    auto map = [&](float x, float y) {
        float mx = x, my = y;
        switch (turns) {
        case 1:
            mx = h - y, my = x;
            break;
        case 2:
            mx = w - x, my = h - y;
            break;
        case 3:
            mx = y, my = w - x;
            break;
        default:
            break;
        }
        // After an odd number of turns the picture is as wide as the frame is high, so the mirror
        // axis uses h. This must precede the scaling, because w and h are still frame pixels.
        if (host.mirrored)
            mx = (turns % 2 == 1 ? h : w) - mx;
        if (std::fabs(host.ratio - 1.0f) > 0.0001f)
            mx *= host.ratio, my *= host.ratio;
        return std::array<float, 2>{mx, my};
    };
    // Two opposite corners are enough for quarter turns, but turning or mirroring can swap which
    // is left or top, so minimum and maximum restore the order.
    const std::array<float, 2> a = map(region[0], region[1]), b = map(region[2], region[3]);
    return {int(std::min(a[0], b[0])), int(std::min(a[1], b[1])), int(std::max(a[0], b[0])),
            int(std::max(a[1], b[1]))};
}

namespace {

// Infinite values are rejected as well as NaN.
bool finiteRect(const float (&rect)[4])
{
    return std::all_of(std::begin(rect), std::end(rect), [](float v) { return std::isfinite(v); });
}

void scaleAll(float* values, size_t count, float scale)
{
    for (size_t i = 0; i < count; ++i)
        values[i] *= scale;
}

void scaleAll(std::vector<float>& values, float scale)
{
    scaleAll(values.data(), values.size(), scale);
}

} // namespace

void EkARSceneScaleDetection(SEkHumanDetectionResult& result, float scale)
{
    auto& faces = result.faces;
    // The filtering comes before the early return for a scale near 1, so unusable rectangles are
    // dropped at every scale.
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [](const SEkDetectedFace& face) { return !finiteRect(face.rect); }),
                faces.end());
    auto& hands = result.hands;
    hands.erase(std::remove_if(hands.begin(), hands.end(),
                               [](const SEkDetectedHand& hand) { return !finiteRect(hand.rect); }),
                hands.end());
    if (std::fabs(scale - 1.0f) <= 0.0001f)
        return;
    for (SEkDetectedFace& face : faces) {
        scaleAll(face.rect, 4, scale);
        for (std::vector<float>* points :
             {&face.landmarks, &face.extraLandmarks, &face.eyeballCenters, &face.eyeballContours})
            scaleAll(*points, scale);
    }
    for (SEkDetectedHand& hand : hands)
        scaleAll(hand.rect, 4, scale);
}

// Works out (physical - display) modulo 360, or the negative of their sum when mirrored. Physical
// 90 with one display turn gives 0 unmirrored, and 720 - 90 - 90 = 540, so index 2, mirrored. The
// added 360 or 720 keeps the angle from going negative for orientations of 0 to 359 and 0 to 3
// turns. Angles between the quarter turns give 0.
int32_t EkARSceneRotationIndex(int32_t physicalOrientation, int32_t displayQuarterTurns,
                               bool mirrored)
{
    const int32_t display = displayQuarterTurns * 90;
    const int32_t angle =
        mirrored ? 720 - physicalOrientation - display : physicalOrientation - display + 360;
    switch (angle % 360) {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}
