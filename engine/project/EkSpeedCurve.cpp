#include "engine/project/EkSpeedCurve.h"

#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkPolynomialSolver.h"
#include "engine/core/text/EkString.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kMinSpeed = 0.1;
constexpr double kMaxSpeed = 10.0;
// Speeds, handles and curve positions beyond this mean nothing to a clip;
// their areas would overflow or lose every digit of the segment lengths.
constexpr double kCoordinateLimit = 1e9;
// The inverse of the area solves to this residual or step, in a segment
// scaled to a length of 10: fine enough that a timeline position taken to
// the file and back stays within the microseconds' rounding.
constexpr double kPositionTolerance = 1e-9;
constexpr int kPositionSteps = 5000;

struct Point {
    double x;
    double y;
};

struct Keyframe {
    Point point;
    Point in;
    Point out;
};

// The keyframe records of a curve: x, y, given in, given out, clamped in,
// clamped out.
struct Record {
    double v[10];

    Point point() const { return {v[0], v[1]}; }
    Point givenIn() const { return {v[2], v[3]}; }
    Point givenOut() const { return {v[4], v[5]}; }
    double clampedInX() const { return v[6]; }
    double clampedOutX() const { return v[8]; }
};

std::vector<Record> recordsOf(const EkBezierCurve* curve)
{
    std::vector<Record> records;
    for (EkBezierCurvePoint* k = EkGetBezierCurveFirstPoint(curve); k;
         k = EkGetBezierCurveNextPoint(curve, k)) {
        records.emplace_back();
        EkGetBezierCurvePointData(curve, k, records.back().v);
    }
    return records;
}

// The keyframes with the x of segment k (its start's out control, its end's
// in control and its end) moved to start + (x - x_k) / factor(k), where
// start is the moved x of keyframe k and the first keyframe stays where it
// is. The first in control and the last out control fall on their keyframes.
std::vector<Keyframe> remapAxis(const std::vector<Record>& records,
                                const std::function<double(size_t)>& factor)
{
    std::vector<Keyframe> keyframes(records.size());
    double start = records.front().v[0];
    for (size_t k = 0; k < records.size(); ++k) {
        Keyframe& target = keyframes[k];
        target.point = {start, records[k].v[1]};
        if (k == 0)
            target.in = target.point;
        target.out = target.point;
        if (k + 1 == records.size())
            break;
        const double scale = factor(k);
        const double from = records[k].v[0];
        const auto moved = [&](Point p) { return Point{start + (p.x - from) / scale, p.y}; };
        target.out = moved(records[k].givenOut());
        keyframes[k + 1].in = moved(records[k + 1].givenIn());
        start = moved(records[k + 1].point()).x;
    }
    return keyframes;
}

// A group "(x,y)" of two numbers; false when it is not.
bool readGroup(const CEkStringRef& body, Point* point)
{
    const std::vector<CEkStringRef> parts = body.split(CEkChar(','), KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    bool xRead = false;
    bool yRead = false;
    point->x = parts[0].toDouble(&xRead);
    point->y = parts[1].toDouble(&yRead);
    return xRead && yRead;
}

bool isUsable(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kCoordinateLimit;
}

// The keyframe triples of the text, in text order; false for a number that
// is not finite or beyond the coordinate limit.
bool readKeyframes(const CEkString& text, std::vector<Keyframe>* keyframes)
{
    Point triple[3];
    int items = 0;
    for (int from = 0;;) {
        const int open = text.indexOf(CEkChar('('), from);
        const int close = open < 0 ? -1 : text.indexOf(CEkChar(')'), open + 1);
        if (close < 0)
            break;
        from = close + 1;
        Point& item = triple[items];
        if (!readGroup(text.midRef(open + 1, close - open - 1), &item)) {
            ekCritical("Invalid coordinates!");
            continue;
        }
        if (!isUsable(item.x) || !isUsable(item.y)) {
            ekCritical("Invalid coordinates!");
            return false;
        }
        if (++items == 3) {
            keyframes->push_back({triple[0], triple[1], triple[2]});
            items = 0;
        }
    }
    if (items != 0)
        ekCritical("Coordinates count is not multiple of 3!");
    return true;
}

// Keyframes in strictly increasing x, as the text of a curve lists them.
bool inOrder(const std::vector<Keyframe>& keyframes)
{
    for (size_t k = 1; k < keyframes.size(); ++k)
        if (!(keyframes[k - 1].point.x < keyframes[k].point.x))
            return false;
    return true;
}

EkBezierCurve* curveOf(const std::vector<Keyframe>& keyframes)
{
    EkBezierCurve* curve = EkCreateBezierCurve();
    for (const Keyframe& k : keyframes) {
        const double point[2] = {k.point.x, k.point.y};
        const double in[2] = {k.in.x, k.in.y};
        const double out[2] = {k.out.x, k.out.y};
        if (!curve || !EkAddBezierCurvePoint(curve, point, in, out)) {
            EkDestroyBezierCurve(curve);
            return nullptr;
        }
    }
    return curve;
}

double segmentLength(const SEkSpeedCurveSegment& segment)
{
    return segment.x[3] - segment.x[0];
}

// The area of a built table.
double totalOf(const SEkSpeedCurveData& data)
{
    return data.segments.back().areaBefore + data.segments.back().area;
}

bool ensureTable(SEkSpeedCurveData* data)
{
    return data->valid || (data->curve && EkSpeedCurveBuildSegments(data->curve, data));
}

// The first Bezier parameter of the segment at x; the nearer end when the
// solver finds none.
double parameterAt(const double* xs, double x)
{
    double roots[3];
    if (EkCubicBezierSolveX(xs[0], xs[1], xs[2], xs[3], x, roots) > 0)
        return roots[0];
    return x - xs[0] <= xs[3] - x ? 0.0 : 1.0;
}

// Bisection over a segment scaled to x in [0, 10] for the position whose
// area is the target (in the scaled units).
double scaledPositionForArea(const double* xs, const double* ys, double target)
{
    double low = 0.0;
    double high = 10.0;
    double u = 5.0;
    for (int step = 0; step < kPositionSteps; ++step) {
        const double residual = EkBezierSpeedIntegral(xs, ys, parameterAt(xs, u)) - target;
        if (std::fabs(residual) < kPositionTolerance)
            break;
        const double next = residual < 0.0 ? (u + high) / 2.0 : (low + u) / 2.0;
        (residual < 0.0 ? low : high) = u;
        const bool settled = std::fabs(next - u) < kPositionTolerance;
        u = next;
        if (settled)
            break;
    }
    return u;
}

constexpr int kTextDecimals = 10;
// How far a number of a text read and written again may move: the rounding
// of its last decimal and the conversion's own.
constexpr double kTextRounding = 1e-9;

// Every number with exactly 10 decimals and a '.' whatever the locale.
void appendPoint(CEkString* text, const Point& p)
{
    *text += CEkChar('(');
    *text += CEkString::number(p.x, 'f', kTextDecimals);
    *text += CEkChar(',');
    *text += CEkString::number(p.y, 'f', kTextDecimals);
    *text += CEkChar(')');
}

// The numbers of a text laid out as appendPoint writes them, in order; none
// when anything else is in it.
std::vector<double> writtenNumbersOf(const CEkString& text)
{
    std::vector<double> numbers;
    int at = 0;
    const auto number = [&](char separator) {
        const int end = text.indexOf(CEkChar(separator), at);
        const int point = text.indexOf(CEkChar('.'), at);
        bool read = false;
        const double value = end < 0 ? 0.0 : text.midRef(at, end - at).toDouble(&read);
        if (!read || point < 0 || end - point != kTextDecimals + 1)
            return false;
        numbers.push_back(value);
        at = end + 1;
        return true;
    };
    while (at < text.size())
        if (text.at(at++) != CEkChar('(') || !number(',') || !number(')'))
            return {};
    return numbers;
}

// The keyframes of the curve in the text's order with the x axis turned
// from timeline time into file time; none unless the data is valid with
// areas and span not 0.
std::vector<Keyframe> fileAxisOf(const SEkSpeedCurveData& data)
{
    if (!data.valid || !data.curve || data.segments.empty())
        return {};
    const double span = data.lastX - data.firstX;
    const double total = totalOf(data);
    if (span == 0.0 || total == 0.0)
        return {};
    const auto factor = [&](size_t k) {
        const SEkSpeedCurveSegment& segment = data.segments[k];
        return (segmentLength(segment) / span) / (segment.area / total);
    };
    return remapAxis(recordsOf(data.curve), factor);
}

// The curve of keyframes listed in file time, with the x axis turned into
// timeline time; null unless they are in order and make a valid curve.
EkBezierCurve* timelineAxisOf(const std::vector<Keyframe>& keyframes)
{
    if (!inOrder(keyframes))
        return nullptr;
    SEkSpeedCurveData parsed;
    parsed.curve = curveOf(keyframes);
    if (!parsed.curve || !EkSpeedCurveBuildSegments(parsed.curve, &parsed))
        return nullptr;
    const double span = parsed.lastX - parsed.firstX;
    const double total = EkSpeedCurveTotalArea(&parsed);
    // A segment's share of the span becomes its share of the area: the text's
    // x is file time, the curve's x timeline time.
    const auto factor = [&](size_t k) {
        const SEkSpeedCurveSegment& segment = parsed.segments[k];
        return (segment.area / total) / (segmentLength(segment) / span) * (span / 10.0);
    };
    return curveOf(remapAxis(recordsOf(parsed.curve), factor));
}

} // namespace

SEkSpeedCurveData::SEkSpeedCurveData(const SEkSpeedCurveData& other)
    : segments(other.segments), valid(other.valid), firstX(other.firstX), lastX(other.lastX)
{
    if (other.curve) {
        curve = EkCreateBezierCurve();
        EkCopyBezierCurve(other.curve, curve);
    }
}

SEkSpeedCurveData& SEkSpeedCurveData::operator=(const SEkSpeedCurveData& other)
{
    if (this != &other) {
        SEkSpeedCurveData copy(other);
        std::swap(curve, copy.curve);
        segments.swap(copy.segments);
        valid = copy.valid;
        firstX = copy.firstX;
        lastX = copy.lastX;
    }
    return *this;
}

SEkSpeedCurveData::~SEkSpeedCurveData()
{
    EkDestroyBezierCurve(curve);
}

bool EkSpeedCurveIsValid(const EkBezierCurve* curve)
{
    if (EkGetBezierCurvePointCount(curve) < 2)
        return false;
    const std::vector<Record> records = recordsOf(curve);
    for (size_t k = 0; k < records.size(); ++k) {
        const Record& r = records[k];
        if (!(r.v[1] >= kMinSpeed && r.v[1] <= kMaxSpeed))
            return false;
        if (!(r.clampedInX() <= r.v[0] && r.v[0] <= r.clampedOutX()))
            return false;
        if (k > 0 && !(records[k - 1].clampedOutX() <= r.clampedInX()))
            return false;
    }
    return true;
}

bool EkSpeedCurveBuildSegments(const EkBezierCurve* curve, SEkSpeedCurveData* data)
{
    if (!data)
        return false;
    data->valid = false;
    data->segments.clear();
    if (!EkSpeedCurveIsValid(curve))
        return false;
    const std::vector<Record> records = recordsOf(curve);
    double areaBefore = 0.0;
    for (size_t k = 0; k + 1 < records.size(); ++k) {
        const Record& s = records[k];
        const Record& e = records[k + 1];
        SEkSpeedCurveSegment segment{
            {s.v[0], s.v[8], e.v[6], e.v[0]}, {s.v[1], s.v[9], e.v[7], e.v[1]}, 0.0, areaBefore};
        segment.area = EkBezierSpeedIntegral(segment.x, segment.y, 1.0);
        if (!(segment.x[0] < segment.x[3]) || !(segment.area > 0.0) ||
            !std::isfinite(segment.area)) {
            data->segments.clear();
            return false;
        }
        areaBefore += segment.area;
        data->segments.push_back(segment);
    }
    data->firstX = records.front().v[0];
    data->lastX = records.back().v[0];
    data->valid = std::isfinite(areaBefore) && std::isfinite(data->lastX - data->firstX);
    if (!data->valid)
        data->segments.clear();
    return data->valid;
}

EkBezierCurve* EkSpeedCurveFromString(const CEkString& text)
{
    if (text.isEmpty())
        return nullptr;
    std::vector<Keyframe> keyframes;
    if (!readKeyframes(text, &keyframes))
        return nullptr;
    return timelineAxisOf(keyframes);
}

CEkString EkSpeedCurveToString(const SEkSpeedCurveData& data)
{
    CEkString text;
    for (const Keyframe& k : fileAxisOf(data))
        for (const Point& p : {k.point, k.in, k.out})
            appendPoint(&text, p);
    return text;
}

bool EkSpeedCurveTextIsWritingOf(const CEkString& text, const SEkSpeedCurveData& data)
{
    const CEkString written = EkSpeedCurveToString(data);
    if (text == written)
        return !text.isEmpty();
    const std::vector<double> given = writtenNumbersOf(text);
    const std::vector<double> own = writtenNumbersOf(written);
    if (given.empty() || given.size() != own.size())
        return false;
    for (size_t i = 0; i < given.size(); ++i)
        if (!(std::fabs(given[i] - own[i]) <= kTextRounding * std::max(1.0, std::fabs(own[i]))))
            return false;
    return true;
}

EkBezierCurve* EkSpeedCurveAsReadBack(const SEkSpeedCurveData& data)
{
    return timelineAxisOf(fileAxisOf(data));
}

double EkSpeedCurveTotalArea(SEkSpeedCurveData* data)
{
    if (!data || !ensureTable(data))
        return 0.0;
    return totalOf(*data);
}

double EkSpeedCurveAreaAt(SEkSpeedCurveData* data, double x)
{
    if (!data || !ensureTable(data))
        return -1.0;
    if (!(x > data->firstX))
        return 0.0;
    if (x >= data->lastX)
        return EkSpeedCurveTotalArea(data);
    // The segment that ends at or after x: a keyframe's x is the end of the
    // segment before it.
    const auto found = std::lower_bound(
        data->segments.begin(), data->segments.end(), x,
        [](const SEkSpeedCurveSegment& segment, double at) { return segment.x[3] < at; });
    const SEkSpeedCurveSegment& segment = *found;
    const double t = parameterAt(segment.x, x);
    if (std::fabs(t - 1.0) < 1e-8)
        return segment.areaBefore + segment.area;
    return segment.areaBefore + EkBezierSpeedIntegral(segment.x, segment.y, t);
}

double EkSpeedCurvePositionForArea(SEkSpeedCurveData* data, double area)
{
    if (!data || !ensureTable(data))
        return -(data ? data->firstX : 0.0);
    if (!(area > 0.0))
        return 0.0;
    if (area >= EkSpeedCurveTotalArea(data))
        return data->lastX - data->firstX;
    const auto found = std::upper_bound(data->segments.begin(), data->segments.end(), area,
                                        [](double a, const SEkSpeedCurveSegment& segment) {
                                            return a < segment.areaBefore + segment.area;
                                        });
    const SEkSpeedCurveSegment& segment = *found;
    const double unit = segmentLength(segment) / 10.0;
    const double xs[4] = {0.0, (segment.x[1] - segment.x[0]) / unit,
                          (segment.x[2] - segment.x[0]) / unit, 10.0};
    const double u = scaledPositionForArea(xs, segment.y, (area - segment.areaBefore) / unit);
    return segment.x[0] + u * unit - data->firstX;
}

bool EkSpeedCurveTuningPoints(SEkSpeedCurveData* data, double scale,
                              std::map<double, double>* points)
{
    if (!data || !points || !ensureTable(data))
        return false;
    const double firstSpeed = data->segments.front().y[0];
    (*points)[0.0] = firstSpeed;
    double speed = firstSpeed; // the speed the last point ends at
    double offset = 0.0;       // the curve offset of the last point
    for (const SEkSpeedCurveSegment& segment : data->segments) {
        const double keyframeSpeed = segment.y[0];
        double area = segment.area;
        // A jump to the keyframe's speed first, when there is area for it.
        if (scale != 0.0 && std::fabs(speed - keyframeSpeed) > 0.1) {
            const double left = area - (keyframeSpeed + speed) * scale * 0.5;
            if (left > 0.0) {
                (*points)[offset + 10.0 * scale] = keyframeSpeed;
                area = left;
                speed = keyframeSpeed;
            }
        }
        const double start = offset;
        offset = segment.x[3] - data->firstX;
        // The end speed of the straight line from (start, speed) that
        // encloses the segment's area.
        double endSpeed = 2.0 * area / (offset - start) - speed;
        if (endSpeed < kMinSpeed) {
            // Down to the slowest speed where the area runs out, then level;
            // from the slowest speed already there is nothing to ramp.
            if (speed - kMinSpeed > 1e-9)
                (*points)[(2.0 * area - (offset - start) * 2.0 * kMinSpeed) / (speed - kMinSpeed) +
                          start] = kMinSpeed;
            endSpeed = kMinSpeed;
        }
        (*points)[offset] = endSpeed;
        speed = endSpeed;
    }
    return true;
}
