/*
 * Maps detected faces and hands into display space and derives or corrects mouth geometry on the
 * 3D points. The transforms copy the record first and then work on the copy in place, so the
 * output may be the input itself. The mouth functions change a face directly and recognise a
 * landmark set by its float count alone, skipping a set of any other size. No state is kept
 * between calls.
 */
#include "engine/face/detector/EkRecordConversions.h"

#include "engine/face/detector/EkDetectedFace.h"
#include "engine/face/detector/EkLandmarkConversions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Point3 {
    float x, y, z;
};

// The index counts points, not floats, and is not checked: callers compare the list's size first.
Point3 at3(const std::vector<float>& p, int index)
{
    return {p[3 * index], p[3 * index + 1], p[3 * index + 2]};
}

void put3(std::vector<float>& p, int index, Point3 v)
{
    p[3 * index] = v.x;
    p[3 * index + 1] = v.y;
    p[3 * index + 2] = v.z;
}

float distance3(Point3 a, Point3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// A weight of 1 returns a, 0 returns b.
Point3 blend(Point3 a, Point3 b, float weightOfA)
{
    const float w = 1.0f - weightOfA;
    return {weightOfA * a.x + w * b.x, weightOfA * a.y + w * b.y, weightOfA * a.z + w * b.z};
}

using PairList = std::vector<std::pair<int, int>>;

// The pair list must not be empty, since the sum is divided by its size.
float meanPairDistance(const std::vector<float>& points, const PairList& pairs)
{
    float sum = 0.0f;
    for (const auto& [a, b] : pairs)
        sum += distance3(at3(points, a), at3(points, b));
    return sum / pairs.size();
}

} // namespace

void EkTransformRect(float out[4], const float rect[4], int width, int height, int quarterTurns,
                     bool mirror, float scale, bool inverse)
{
    const std::vector<float> corners = {rect[0], rect[1], rect[2], rect[3]};
    const std::vector<float> mapped =
        inverse ? EkTransformPointsInverse(corners, width, height, quarterTurns, mirror, scale)
                : EkTransformPoints(corners, width, height, quarterTurns, mirror, scale);
    // A mirror or a quarter turn can put the first corner to the right of or below the second, so
    // minimum and maximum restore the left, top, right, bottom order.
    out[0] = std::min(mapped[0], mapped[2]);
    out[1] = std::min(mapped[1], mapped[3]);
    out[2] = std::max(mapped[0], mapped[2]);
    out[3] = std::max(mapped[1], mapped[3]);
}

void EkTransformFace(SEkDetectedFace& out, const SEkDetectedFace& face, int width, int height,
                     int quarterTurns, bool mirror, float scale)
{
    // From here on only out is read, which makes the call work in place too. The 3D landmarks are
    // not mapped and stay as copied.
    EkAssignFace(out, face);
    for (std::vector<float>* list :
         {&out.landmarks, &out.extraLandmarks, &out.eyeballCenters, &out.eyeballContours}) {
        *list = EkTransformPoints(*list, width, height, quarterTurns, mirror, scale);
        if (mirror)
            EkMirrorLandmarks(*list);
    }
    // The rectangle is copied because out.rect is about to be written as the result.
    const float rect[4] = {out.rect[0], out.rect[1], out.rect[2], out.rect[3]};
    EkTransformRect(out.rect, rect, width, height, quarterTurns, mirror, scale, false);
    if (mirror) {
        for (std::vector<float>* values :
             {&out.landmarkVisibility, &out.extraLandmarkVisibility, &out.eyeballCenterVisibility,
              &out.eyeballContourVisibility})
            EkMirrorPointValues(*values);
        // The sign changes before the turn is subtracted, and the order matters: roll 10 with a
        // mirror and one quarter turn gives -10 - 90 = -100, while the reverse order would give
        // 80. The result is not wrapped into a fixed range.
        out.roll = -out.roll;
        out.yaw = -out.yaw;
    }
    out.roll -= 90.0f * quarterTurns;
}

void EkTransformHand(SEkDetectedHand& out, const SEkDetectedHand& hand, int width, int height,
                     int quarterTurns, bool mirror, float scale)
{
    if (&out != &hand)
        out = hand;
    const float rect[4] = {out.rect[0], out.rect[1], out.rect[2], out.rect[3]};
    EkTransformRect(out.rect, rect, width, height, quarterTurns, mirror, scale, false);
}

void EkAssignFace(SEkDetectedFace& out, const SEkDetectedFace& face)
{
    if (&out != &face)
        out = face;
}

void EkComputeMouthOpenRatios(std::vector<SEkDetectedFace>& faces)
{
    for (SEkDetectedFace& face : faces) {
        // 318 floats are 106 points of three coordinates.
        if (face.landmarks3D.size() != 318)
            continue;
        const float eyes = distance3(at3(face.landmarks3D, 77), at3(face.landmarks3D, 74));
        const float ratio =
            distance3(at3(face.landmarks3D, 102), at3(face.landmarks3D, 98)) / eyes * 1.2f;
        // The division above may already have produced infinity or NaN; such a ratio is dropped
        // here and the face keeps its earlier one. A gap of 6 with an eye distance of 60 gives
        // 0.12.
        if (eyes > 0.0f && std::isfinite(ratio))
            face.mouthOpenRatio = ratio;
    }
}

void EkCorrectLipClosure3D(SEkDetectedFace& face, float threshold)
{
    // The negated test also turns away NaN, and it guarantees a positive divisor for the closing
    // factors below.
    if (!(threshold > 0.0f))
        return;
    if (face.landmarks3D.size() == 318) {
        static const PairList lips = {{97, 103}, {98, 102}, {99, 101}};
        std::vector<float>& p = face.landmarks3D;
        const float mean = meanPairDistance(p, lips);
        // The factor is the share of its own position each lip point keeps, the rest coming from
        // the pair's midpoint. With mean 1 and threshold 4 it is 0.25, so every gap shrinks to a
        // quarter. At the threshold it reaches 1, so the correction fades in without a jump.
        const float g = mean / threshold;
        if (mean < threshold) {
            // A pair counts as crossed when its first point has the smaller y. One crossed pair is
            // enough to collapse all three pairs onto their midpoints.
            const bool crossed = std::any_of(lips.begin(), lips.end(), [&](const auto& pair) {
                return p[3 * pair.first + 1] < p[3 * pair.second + 1];
            });
            for (const auto& [a, b] : lips) {
                // Both points are read before either is written, as the midpoint needs the two
                // original positions.
                const Point3 pa = at3(p, a), pb = at3(p, b);
                const Point3 mid = blend(pa, pb, 0.5f);
                put3(p, a, crossed ? mid : blend(pa, mid, g));
                put3(p, b, crossed ? mid : blend(pb, mid, g));
            }
        }
    }
    // 402 floats are 134 points. The 15 pairs run from 88 and 104 to 102 and 118.
    if (face.extraLandmarks3D.size() == 402) {
        PairList lips;
        for (int i = 0; i < 15; ++i)
            lips.emplace_back(88 + i, 104 + i);
        std::vector<float>& p = face.extraLandmarks3D;
        const float mean = meanPairDistance(p, lips);
        const float l = mean / threshold;
        if (mean < threshold) {
            for (const auto& [a, b] : lips) {
                const Point3 pa = at3(p, a), pb = at3(p, b);
                const Point3 mid = blend(pa, pb, 0.5f);
                // Unlike in the 106-point set, crossing is decided pair by pair: a crossed pair
                // meets at its midpoint while its neighbours are still only drawn closer by the
                // factor.
                const bool crossed = pa.y < pb.y;
                put3(p, a, crossed ? mid : blend(pa, mid, l));
                put3(p, b, crossed ? mid : blend(pb, mid, l));
            }
        }
    }
}
