/*
 * Rewrites flat landmark lists and measures faces from them. Points go from frame to display and
 * back by mirror, quarter turn and scale; mirroring a face also means renumbering its points,
 * which exchange does from a pair table picked by point count. The tables are built on first use
 * and only read after that. The angle and spread functions read their lists and write zeros where
 * a measure cannot be formed.
 */
#include "engine/face/detector/EkLandmarkConversions.h"
#include "engine/core/geometry/EkAngles.h"

#include <cmath>
#include <utility>

namespace {

using PairList = std::vector<std::pair<int, int>>;

// Pairs first..last, both ends included, with partners walking up (step 1) or down (step -1):
// addRun(p, 0, 15, 32, -1) gives 0-32, 1-31 and so on to 15-17.
void addRun(PairList& pairs, int first, int last, int partnerOfFirst, int step)
{
    for (int k = first; k <= last; ++k)
        pairs.emplace_back(k, partnerOfFirst + step * (k - first));
}

const PairList& pairs106()
{
    // Each pair is listed once, since a second entry would swap the points back. Points without a
    // partner, such as 16 or 46, have no entry and keep their index.
    static const PairList pairs = [] {
        PairList p;
        addRun(p, 0, 15, 32, -1);
        p.insert(p.end(), {{33, 42}, {34, 41},  {35, 40}, {36, 39},  {37, 38},   {64, 71}, {65, 70},
                           {66, 69}, {67, 68},  {52, 61}, {53, 60},  {54, 59},   {55, 58}, {56, 63},
                           {57, 62}, {72, 75},  {73, 76}, {74, 77},  {104, 105}, {78, 79}, {80, 81},
                           {82, 83}, {47, 51},  {48, 50}, {84, 90},  {85, 89},   {86, 88}, {91, 95},
                           {92, 94}, {96, 100}, {97, 99}, {101, 103}});
        return p;
    }();
    return pairs;
}

const PairList& pairs134()
{
    static const PairList pairs = [] {
        PairList p;
        addRun(p, 0, 21, 22, 1);
        addRun(p, 44, 56, 57, 1);
        addRun(p, 70, 77, 86, -1);
        addRun(p, 87, 94, 103, -1);
        addRun(p, 104, 110, 118, -1);
        addRun(p, 119, 125, 133, -1);
        return p;
    }();
    return pairs;
}

const PairList& pairs68()
{
    static const PairList pairs = [] {
        PairList p;
        addRun(p, 0, 7, 16, -1);
        p.insert(p.end(), {{17, 26}, {18, 25}, {19, 24}, {20, 23}, {21, 22}, {36, 45}, {37, 44},
                           {38, 43}, {39, 42}, {40, 47}, {41, 46}, {32, 34}, {31, 35}, {48, 54},
                           {49, 53}, {50, 52}, {55, 59}, {56, 58}, {60, 64}, {61, 63}, {65, 67}});
        return p;
    }();
    return pairs;
}

const PairList& pairs38()
{
    static const PairList pairs = [] {
        PairList p;
        addRun(p, 0, 18, 19, 1);
        return p;
    }();
    return pairs;
}

const PairList* pairsForPointCount(size_t points)
{
    static const PairList two = {{0, 1}};
    switch (points) {
    case 2:
        return &two;
    case 38:
        return &pairs38();
    case 68:
        return &pairs68();
    case 106:
        return &pairs106();
    case 134:
        return &pairs134();
    default:
        return nullptr;
    }
}

void exchange(std::vector<float>& values, const PairList* pairs, int stride)
{
    if (!pairs)
        return;
    // Indices are not checked against the list, so the table must match its point count. With
    // stride 2, pair 0-32 swaps values 0 and 1 with 64 and 65.
    for (const auto& [a, b] : *pairs)
        for (int k = 0; k < stride; ++k)
            std::swap(values[a * stride + k], values[b * stride + k]);
}

bool isIdentity(int quarterTurns, bool mirror, float scale)
{
    return quarterTurns == 0 && !mirror && std::fabs(scale - 1.0f) < 0.0001f;
}

void turn(float& x, float& y, int width, int height, int quarterTurns)
{
    // x is overwritten before y is computed, so both come from copies. Width and height are those
    // before the turn: in a 100 by 200 frame one turn takes (10, 20) to (180, 10).
    const float ox = x, oy = y;
    switch (quarterTurns) {
    case 1:
        x = height - oy;
        y = ox;
        break;
    case 2:
        x = width - ox;
        y = height - oy;
        break;
    case 3:
        x = oy;
        y = width - ox;
        break;
    default:
        break;
    }
}

void applyScale(std::vector<float>& values, float scale)
{
    if (std::fabs(scale - 1.0f) > 0.0001f)
        for (float& v : values)
            v *= scale;
}

struct Point {
    float x, y;
};

Point at(const std::vector<float>& p, int index)
{
    return {p[2 * index], p[2 * index + 1]};
}

float landmarkDistance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A degenerate measure leaves its angle at 0 rather than spreading NaN or inf.
float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

std::vector<float> EkTransformPoints(const std::vector<float>& points, int width, int height,
                                     int quarterTurns, bool mirror, float scale)
{
    std::vector<float> out = points;
    if (isIdentity(quarterTurns, mirror, scale))
        return out;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        // Mirroring uses the unturned width, so it has to come before the turn; scaling comes last
        // because width and height are in unscaled pixels.
        if (mirror)
            out[i] = width - out[i];
        turn(out[i], out[i + 1], width, height, quarterTurns);
    }
    applyScale(out, scale);
    return out;
}

std::vector<float> EkTransformPointsInverse(const std::vector<float>& points, int width, int height,
                                            int quarterTurns, bool mirror, float scale)
{
    std::vector<float> out = points;
    if (isIdentity(quarterTurns, mirror, scale))
        return out;
    // The turn count is used as given, with the size of the space the points come from: turn 3
    // with width 200 and height 100 takes (180, 10) back to (10, 20). After an odd turn x spans
    // the old height, which is then the extent to mirror in.
    const int mirrorExtent = (quarterTurns == 1 || quarterTurns == 3) ? height : width;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        turn(out[i], out[i + 1], width, height, quarterTurns);
        if (mirror)
            out[i] = mirrorExtent - out[i];
    }
    applyScale(out, scale);
    return out;
}

void EkMirrorLandmarks(std::vector<float>& points)
{
    // A trailing odd value (a score some producers append) stays in place.
    const size_t size = points.size();
    // Integer division drops the trailing value from the count: 213 floats still select the
    // 106-point table.
    if (size == 4 || size == 5 || size == 76 || size == 77 || size == 136 || size == 137 ||
        size == 212 || size == 213 || size == 268 || size == 269)
        exchange(points, pairsForPointCount(size / 2), 2);
}

void EkMirrorPointValues(std::vector<float>& values)
{
    exchange(values, pairsForPointCount(values.size()), 1);
}

void EkEstimateHeadAngles(const std::vector<float>& landmarks, float& pitch, float& yaw,
                          float& roll)
{
    pitch = yaw = roll = 0.0f;
    if (landmarks.size() != 212)
        return;
    const Point inner1 = at(landmarks, 55), inner2 = at(landmarks, 58);
    const Point m{(inner1.x + inner2.x) * 0.5f, (inner1.y + inner2.y) * 0.5f};
    const Point lip = at(landmarks, 87);
    const Point nose = at(landmarks, 46);

    const Point d{m.x - lip.x, m.y - lip.y};
    const float length = std::hypot(d.x, d.y);
    if (length > 0.0f) {
        // The angle is 0 when m lies straight above lip. acos loses the side, so the sign comes
        // from d.x: d = (10, -10) gives 45 degrees and roll -45. The clamp keeps rounding from
        // pushing acos out of its domain.
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, -d.y / length));
        const float angle = std::acos(cosine) * kEkDegreesPerRadian;
        roll = finiteOrZero(d.x > 0 ? -angle : angle);
    }

    const float a = landmarkDistance(at(landmarks, 52), at(landmarks, 1));
    const float b = landmarkDistance(at(landmarks, 61), at(landmarks, 31));
    if (a + b > 0.0f) {
        // Equals |a - b| / (a + b), from 0 to 1; cubing flattens small differences and yaw ends at
        // 50 at most. With a = 30 and b = 10 the ratio is 0.5 and yaw -6.25.
        const float ratio = a > b ? 2 * a / (a + b) - 1 : 2 * b / (a + b) - 1;
        const float magnitude = ratio * ratio * ratio * 50.0f;
        yaw = finiteOrZero(a > b ? -magnitude : magnitude);
    }

    const float g = landmarkDistance(m, nose) * 1.13f;
    const float h = landmarkDistance(lip, nose);
    const float i = g + h;
    if (i > 0.0f) {
        // Balanced distances give 0, and the two directions have different gains: g = 60, h = 40
        // gives 15 degrees, g = 40, h = 60 gives -7.5.
        const float step = 0.39999998f;
        pitch =
            finiteOrZero(h < g ? (g / i - 0.5f) / step * 60.0f : -((h / i - 0.5f) / step * 30.0f));
    }
}

void EkShapeCentroidAndSpread(float centroid[3], float spread[3],
                              const std::vector<float>& points3D, bool useSubset)
{
    std::vector<int> indices;
    // Any other size falls back to all points even when the subset is asked for; 318 is 106
    // triples.
    if (useSubset && points3D.size() == 318) {
        for (int k = 43; k <= 63; ++k)
            indices.push_back(k);
        for (int k = 72; k <= 83; ++k)
            indices.push_back(k);
    }
    else {
        for (size_t k = 0; k < points3D.size() / 3; ++k)
            indices.push_back(static_cast<int>(k));
    }
    for (int axis = 0; axis < 3; ++axis) {
        centroid[axis] = spread[axis] = 0.0f;
        if (indices.empty())
            continue;
        double sum = 0;
        for (int k : indices)
            sum += points3D[3 * k + axis];
        const double mean = sum / indices.size();
        double squares = 0;
        for (int k : indices)
            squares += (points3D[3 * k + axis] - mean) * (points3D[3 * k + axis] - mean);
        centroid[axis] = static_cast<float>(mean);
        spread[axis] = static_cast<float>(std::sqrt(squares / indices.size()));
    }
}
