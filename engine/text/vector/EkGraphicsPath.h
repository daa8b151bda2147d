#pragma once

#include "engine/core/geometry/EkVector2D.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainterPath;

// Kinds of the path's elements, one byte each.
enum EkPathElementKind : uint8_t {
    EkPathElementMove = 0,
    EkPathElementLine = 1,
    EkPathElementQuad = 2,
    EkPathElementCubic = 3,
};

// What CEkGraphicsPath::Iterator::next returns: an element kind, or the end.
constexpr int EkPathIteratorEnd = 4;

// Kinds of the segments of a contour.
enum EkPathSegmentType : int32_t {
    EkPathSegmentLine = 0,
    EkPathSegmentQuad = 1,
    EkPathSegmentCubic = 2,
};

// The corner between the previous segment's end and a segment's start.
enum EkPathJoinKind : int32_t {
    EkPathJoinStraight = 0,  // the tangents agree
    EkPathJoinTurnBack = 1,  // the path reverses
    EkPathJoinClockwise = 2, // cross product of the tangents zero or negative
    EkPathJoinCounterClockwise = 3,
};

enum EkStrokeJoinStyle : int {
    EkStrokeJoinBevel = 0,
    EkStrokeJoinMiter = 1,
    EkStrokeJoinRound = 2,
};

// One segment of a closed contour, with what stroking needs of its corner.
struct SEkPathSegment {
    int32_t type = EkPathSegmentLine;
    // A line uses two (start, end), a quadratic three, a cubic four.
    CEkVector2D points[4];
    int32_t joinKind = EkPathJoinStraight;
    // Unit normal (t.y, -t.x) of the previous segment at its end.
    CEkVector2D inNormal;
    // Unit normal of this segment at its start.
    CEkVector2D outNormal;
    // Unset (zero) for a straight join.
    CEkVector2D miterDirection;
    float roundFactor = 0.0f;

    int pointCount() const { return type + 2; }
    const CEkVector2D& start() const { return points[0]; }
    const CEkVector2D& end() const { return points[type + 1]; }
};

using EkPathContour = std::vector<SEkPathSegment>;

// The engine's vector path: moves, lines, quadratic and cubic Beziers in
// float coordinates. Every contour counts as closed. The path never
// flattens itself; the renderer does.
class CEkGraphicsPath : public CEkRefCountedObjBase {
public:
    // Walks the elements; with closeSubpaths every subpath ends with a line
    // back to its first point when the two differ.
    class Iterator {
    public:
        Iterator(const CEkGraphicsPath& path, bool closeSubpaths);
        // An EkPathElementKind with its points (the start point first for
        // drawing elements), or EkPathIteratorEnd.
        int next(CEkVector2D points[4]);

    private:
        bool closingLine(CEkVector2D points[4]);

        const CEkGraphicsPath& m_path;
        bool m_closeSubpaths;
        size_t m_element = 0;
        size_t m_point = 0;
        CEkVector2D m_current;
        CEkVector2D m_subpathStart;
        bool m_inSubpath = false;
    };

    CEkGraphicsPath() = default;

    // Replaces the point of a trailing move.
    void moveTo(const CEkVector2D& point);
    // Starts a subpath at (0, 0) when none is open.
    void ensureStarted();
    // Nothing is appended for a point within 1e-5 of the current one.
    void lineTo(const CEkVector2D& point);
    void quadTo(const CEkVector2D& control, const CEkVector2D& end);
    void cubicTo(const CEkVector2D& control1, const CEkVector2D& control2, const CEkVector2D& end);

    // No elements, or a single move.
    bool isEmpty() const;

    const std::vector<uint8_t>& elements() const { return m_elements; }
    const std::vector<CEkVector2D>& points() const { return m_points; }

    // The closed contours with their corners, rebuilt when the path changed.
    const std::vector<EkPathContour>& contours();

    // The outline of a stroke of the given width (EkStrokeJoinStyle): two
    // rings per contour in opposite directions, to be filled by the
    // non-zero rule. Empty for an empty path or a width of at most 0.01.
    // The caller owns the one reference.
    CEkGraphicsPath* stroke(float width, int joinStyle);

    // Every element replayed in order; contours are not closed explicitly.
    QPainterPath toQPainterPath() const;

protected:
    ~CEkGraphicsPath() override = default;

private:
    void prepareSegments();
    void appendDrawingElement(EkPathElementKind kind);

    std::vector<uint8_t> m_elements;
    std::vector<CEkVector2D> m_points;
    int32_t m_subpathStart = -1;
    bool m_segmentsStale = true;
    std::vector<EkPathContour> m_contours;
};

// A new path (one reference) from a toolkit path. Elements the engine does
// not know are skipped with the warning "Unknown QPainterPath element!".
CEkGraphicsPath* EkGraphicsPathFromQPainterPath(const QPainterPath& path);
