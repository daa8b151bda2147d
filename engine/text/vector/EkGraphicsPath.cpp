#include "engine/text/vector/EkGraphicsPath.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/text/vector/EkPathMath.h"

#include <QPainterPath>

#include <cstring>
#include <type_traits>

namespace {

// A toolkit path read from a stream may carry element kinds the toolkit
// never makes; they are no valid enumerators, so the kind is read as the
// plain number it is stored as.
int elementKind(const QPainterPath::Element& element)
{
    std::underlying_type_t<QPainterPath::ElementType> kind;
    std::memcpy(&kind, &element.type, sizeof kind);
    return int(kind);
}

CEkVector2D toVector(const QPainterPath::Element& element)
{
    return CEkVector2D(float(element.x), float(element.y));
}

} // namespace

void CEkGraphicsPath::moveTo(const CEkVector2D& point)
{
    if (!m_elements.empty() && m_elements.back() == EkPathElementMove) {
        m_points.back() = point;
    } else {
        m_elements.push_back(EkPathElementMove);
        m_points.push_back(point);
    }
    m_subpathStart = int32_t(m_points.size()) - 1;
}

void CEkGraphicsPath::ensureStarted()
{
    if (m_subpathStart >= 0)
        return;
    m_elements.push_back(EkPathElementMove);
    m_points.emplace_back(0.0f, 0.0f);
    m_subpathStart = int32_t(m_points.size()) - 1;
}

void CEkGraphicsPath::appendDrawingElement(EkPathElementKind kind)
{
    m_elements.push_back(kind);
    m_segmentsStale = true;
}

void CEkGraphicsPath::lineTo(const CEkVector2D& point)
{
    ensureStarted();
    if (!EkPointsDiffer(point, m_points.back()))
        return;
    appendDrawingElement(EkPathElementLine);
    m_points.push_back(point);
}

void CEkGraphicsPath::quadTo(const CEkVector2D& control, const CEkVector2D& end)
{
    ensureStarted();
    appendDrawingElement(EkPathElementQuad);
    m_points.push_back(control);
    m_points.push_back(end);
}

void CEkGraphicsPath::cubicTo(const CEkVector2D& control1, const CEkVector2D& control2,
                              const CEkVector2D& end)
{
    ensureStarted();
    appendDrawingElement(EkPathElementCubic);
    m_points.push_back(control1);
    m_points.push_back(control2);
    m_points.push_back(end);
}

bool CEkGraphicsPath::isEmpty() const
{
    return m_elements.empty() || (m_elements.size() == 1 && m_elements[0] == EkPathElementMove);
}

QPainterPath CEkGraphicsPath::toQPainterPath() const
{
    QPainterPath result;
    size_t p = 0;
    auto qpoint = [this](size_t index) {
        return QPointF(m_points[index].x(), m_points[index].y());
    };
    for (uint8_t kind : m_elements) {
        switch (kind) {
        case EkPathElementMove:
            result.moveTo(qpoint(p));
            p += 1;
            break;
        case EkPathElementLine:
            result.lineTo(qpoint(p));
            p += 1;
            break;
        case EkPathElementQuad:
            result.quadTo(qpoint(p), qpoint(p + 1));
            p += 2;
            break;
        case EkPathElementCubic:
            result.cubicTo(qpoint(p), qpoint(p + 1), qpoint(p + 2));
            p += 3;
            break;
        }
    }
    return result;
}

CEkGraphicsPath* EkGraphicsPathFromQPainterPath(const QPainterPath& path)
{
    auto* result = new CEkGraphicsPath;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        const int kind = elementKind(element);
        if (kind == QPainterPath::MoveToElement) {
            result->moveTo(toVector(element));
        } else if (kind == QPainterPath::LineToElement) {
            result->lineTo(toVector(element));
        } else if (kind == QPainterPath::CurveToElement && i + 2 < count &&
                   elementKind(path.elementAt(i + 1)) == QPainterPath::CurveToDataElement &&
                   elementKind(path.elementAt(i + 2)) == QPainterPath::CurveToDataElement) {
            result->cubicTo(toVector(element), toVector(path.elementAt(i + 1)),
                            toVector(path.elementAt(i + 2)));
            i += 2;
        } else {
            ekWarning("Unknown QPainterPath element!");
        }
    }
    return result;
}

CEkGraphicsPath::Iterator::Iterator(const CEkGraphicsPath& path, bool closeSubpaths)
    : m_path(path), m_closeSubpaths(closeSubpaths)
{
}

bool CEkGraphicsPath::Iterator::closingLine(CEkVector2D points[4])
{
    if (!m_closeSubpaths || !m_inSubpath)
        return false;
    m_inSubpath = false;
    if (!EkPointsDiffer(m_current, m_subpathStart))
        return false;
    points[0] = m_current;
    points[1] = m_subpathStart;
    m_current = m_subpathStart;
    return true;
}

int CEkGraphicsPath::Iterator::next(CEkVector2D points[4])
{
    const std::vector<uint8_t>& elements = m_path.m_elements;
    const std::vector<CEkVector2D>& pathPoints = m_path.m_points;
    if (m_element >= elements.size())
        return closingLine(points) ? int(EkPathElementLine) : EkPathIteratorEnd;

    const uint8_t kind = elements[m_element];
    if (kind == EkPathElementMove) {
        if (m_element > 0 && closingLine(points))
            return EkPathElementLine;
        if (m_element + 1 == elements.size()) {
            ++m_element;
            return EkPathIteratorEnd;
        }
        m_current = m_subpathStart = points[0] = pathPoints[m_point];
        m_inSubpath = true;
        ++m_element;
        ++m_point;
        return EkPathElementMove;
    }

    const int owned = kind == EkPathElementLine ? 1 : kind == EkPathElementQuad ? 2 : 3;
    points[0] = m_current;
    for (int i = 0; i < owned; ++i)
        points[i + 1] = pathPoints[m_point + i];
    m_current = points[owned];
    m_point += owned;
    ++m_element;
    return kind;
}
