#pragma once

#include <map>
#include <vector>

class CEkString;
class EkBezierCurve;

// One segment of a speed curve as a two-dimensional cubic Bezier: keyframe
// k, its clamped out control, the clamped in control of keyframe k + 1 and
// keyframe k + 1; x is the curve axis, y the speed.
struct SEkSpeedCurveSegment {
    double x[4];
    double y[4];
    // The integral of the speed over the segment's x.
    double area;
    // The areas of all earlier segments together.
    double areaBefore;
};

// A clip's speed curve with its segment table. The x axis is proportional to
// timeline time; the area under the speed up to an x is proportional to the
// file time played by then.
struct SEkSpeedCurveData {
    SEkSpeedCurveData() = default;
    SEkSpeedCurveData(const SEkSpeedCurveData& other);
    SEkSpeedCurveData& operator=(const SEkSpeedCurveData& other);
    ~SEkSpeedCurveData();

    // Owned.
    EkBezierCurve* curve = nullptr;
    // In x order, one per pair of consecutive keyframes.
    std::vector<SEkSpeedCurveSegment> segments;
    bool valid = false;
    double firstX = 0.0;
    double lastX = 0.0;
};

// The curve of a "curvesSpeedString" text with its x axis turned from file
// time into timeline time, or null when the text is not a valid curve. Logs
// "Invalid coordinates!" for a group that is not two numbers and
// "Coordinates count is not multiple of 3!" for groups left over.
EkBezierCurve* EkSpeedCurveFromString(const CEkString& text);
// The text of the curve with its x axis turned back into file time; empty
// unless the data is valid with areas and span not 0.
CEkString EkSpeedCurveToString(const SEkSpeedCurveData& data);
// Whether the text is the data's own text but for the rounding of its last
// decimals: every number written with ten decimals, each within the rounding
// of the number the data's text has there. Reading a text and writing the
// curve again may put a tenth decimal one off; such a text stands for the
// curve as it is.
bool EkSpeedCurveTextIsWritingOf(const CEkString& text, const SEkSpeedCurveData& data);
// The curve of the data as reading its text gives it back; null when the
// data has no text. Reading gives a curve's shape one span of its own, so a
// curve at another span (a split half keeps its span in the whole) comes
// back stretched or shrunk, its keyframes, handles and speeds at the same
// shares of the span.
EkBezierCurve* EkSpeedCurveAsReadBack(const SEkSpeedCurveData& data);

// At least two keyframes, speeds in [0.1, 10] and handles that keep the
// curve's x moving forward.
bool EkSpeedCurveIsValid(const EkBezierCurve* curve);
// Fills the table from the curve (not taking it); false, with the data no
// longer valid, when the curve is invalid, two keyframes share an x or a
// segment has no positive finite area.
bool EkSpeedCurveBuildSegments(const EkBezierCurve* curve, SEkSpeedCurveData* data);

// The areas below answer from the table, building it first from the data's
// curve when it is not valid yet.

// The area under the whole curve; 0 without a table.
double EkSpeedCurveTotalArea(SEkSpeedCurveData* data);
// The area from the first keyframe to x; -1 without a table.
double EkSpeedCurveAreaAt(SEkSpeedCurveData* data, double x);
// The x offset from the first keyframe at which the area is reached: 0 for
// no area, the curve's span for the whole area or more.
double EkSpeedCurvePositionForArea(SEkSpeedCurveData* data, double area);

// The speed points of the audio tuning effect: curve offset to speed, with
// scale the curve units per timeline microsecond. False without a table.
bool EkSpeedCurveTuningPoints(SEkSpeedCurveData* data, double scale,
                              std::map<double, double>* points);
