/*
 * Turns the points of a line into a dense run of points along cubic curves. Each inner point first
 * gets two control points derived from its neighbours. Segments between inner points are then
 * sampled by their length, with width and colour blended linearly, while the first and last
 * segments stay straight. Each sampled segment leaves out its end point, which the next segment or
 * the caller adds.
 */
#include "engine/text/lines/EkLineSmoothing.h"

#include "engine/text/lines/EkLineInfo.h"

#include <cmath>

namespace {

SEkLineControlPoint controlAt(const SEkLineInfoPoint& point)
{
    SEkLineControlPoint control;
    // Both controls start on the point itself, and the first and last points of a line keep them
    // there.
    control.x = control.nextX = control.previousX = point.x;
    control.y = control.nextY = control.previousY = point.y;
    control.width = point.width;
    control.red = point.red;
    control.green = point.green;
    control.blue = point.blue;
    control.alpha = point.alpha;
    return control;
}

SEkLineMeshPoint meshPointAt(const SEkLineControlPoint& control)
{
    return SEkLineMeshPoint{control.x,   control.y,     0.0f,         control.width,
                            control.red, control.green, control.blue, control.alpha};
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace

std::vector<SEkLineControls> EkComputeLineControls(const CEkLineInfo& lineInfo)
{
    std::vector<SEkLineControls> result;
    result.reserve(lineInfo.lines.size());
    for (const SEkLineInfoLine& line : lineInfo.lines) {
        const std::vector<SEkLineInfoPoint>& points = line.points;
        const size_t n = points.size();
        // Lines with fewer than two points are left out, so positions in the result may differ
        // from those in lineInfo.lines; the id tells which line it is.
        if (n < 2)
            continue;
        SEkLineControls controls;
        controls.id = line.id;
        controls.points.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            SEkLineControlPoint control = controlAt(points[i]);
            if (i > 0 && i + 1 < n) {
                // The shift that makes the controls of the neighbours pass
                // through this point's neighbourhood smoothly: zero for
                // evenly spaced collinear points.
                const SEkLineInfoPoint& previous = points[i - 1];
                const SEkLineInfoPoint& next = points[i + 1];
                // This works out to (2 x point - previous - next) / 4. For x values 0, 6 and 8 the
                // midpoints are 3 and 7, their mean is 5 and the shift is 1, so the controls lie
                // at 1 and 9.
                const float dx =
                    points[i].x - ((points[i].x + next.x) / 2 + (points[i].x + previous.x) / 2) / 2;
                const float dy =
                    points[i].y - ((points[i].y + next.y) / 2 + (points[i].y + previous.y) / 2) / 2;
                control.nextX = next.x + dx;
                control.nextY = next.y + dy;
                control.previousX = previous.x + dx;
                control.previousY = previous.y + dy;
            }
            controls.points.push_back(control);
        }
        result.push_back(std::move(controls));
    }
    return result;
}

bool EkSampleLineSegment(const SEkLineControlPoint& a, const SEkLineControlPoint& b,
                         std::vector<SEkLineMeshPoint>* out)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    // Two samples per unit of the straight distance between the points, not of the curve's length.
    const double samples = std::floor(2.0 * std::sqrt(dx * dx + dy * dy + dz * dz));
    // Points less than half a unit apart add nothing, not even a, and this does not count as
    // capped.
    if (!(samples >= 1.0)) // also refuses NaN
        return true;
    // The comparison is made in double before the conversion, so a huge or infinite distance never
    // reaches int32_t.
    const bool capped = samples > EkMaxLineSegmentSamples;
    const int32_t m = capped ? EkMaxLineSegmentSamples : int32_t(samples);
    for (int32_t k = 0; k <= m; ++k) {
        // Dividing by m + 1 keeps t below 1, so b is not written. A distance of 3 gives m = 6 and
        // seven points, at t = 0, 1/7 and so on up to 6/7.
        const float t = float(k) / float(m + 1);
        const float s = 1.0f - t;
        // Cubic Bezier weights, which add up to 1: a and b are the ends, with a's next and b's
        // previous control between them.
        const float w0 = s * s * s, w1 = 3.0f * s * s * t, w2 = 3.0f * s * t * t, w3 = t * t * t;
        SEkLineMeshPoint point;
        point.x = w0 * a.x + w1 * a.nextX + w2 * b.previousX + w3 * b.x;
        point.y = w0 * a.y + w1 * a.nextY + w2 * b.previousY + w3 * b.y;
        point.width = lerp(a.width, b.width, t);
        point.red = lerp(a.red, b.red, t);
        point.green = lerp(a.green, b.green, t);
        point.blue = lerp(a.blue, b.blue, t);
        point.alpha = lerp(a.alpha, b.alpha, t);
        out->push_back(point);
    }
    return !capped;
}

int EkDensifyLine(const std::vector<SEkLineControlPoint>& controls,
                  std::vector<SEkLineMeshPoint>* out)
{
    out->clear();
    const size_t n = controls.size();
    // Curves are drawn only between two inner points, so a line needs at least four points to have
    // one. Shorter lines are copied as they are.
    if (n <= 3) {
        for (const SEkLineControlPoint& control : controls)
            out->push_back(meshPointAt(control));
        return 0;
    }
    int cappedSegments = 0;
    out->push_back(meshPointAt(controls[0]));
    // With five points this samples segments 1-2 and 2-3. Writing i + 2 < n avoids subtracting
    // from an unsigned size.
    for (size_t i = 1; i + 2 < n; ++i) {
        if (!EkSampleLineSegment(controls[i], controls[i + 1], out))
            ++cappedSegments;
    }
    // The last sampled segment stopped short of this point, so it is added here, followed by the
    // line's end.
    out->push_back(meshPointAt(controls[n - 2]));
    out->push_back(meshPointAt(controls[n - 1]));
    return cappedSegments;
}
