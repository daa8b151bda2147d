#include "engine/text/EkSyntheticBold.h"

#include <QByteArray>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The usual synthetic-bold strength of rasterisers: a 24th of the em.
constexpr double kEmFraction = 1.0 / 24.0;
// Faces from this OS/2 weight class up are bold, as the toolkit counts them
// when it emboldens bitmaps.
constexpr int kBoldFaceWeightClass = 700;

int bigEndian16(const QByteArray& table, int offset)
{
    return (uchar(table.at(offset)) << 8) | uchar(table.at(offset + 1));
}

// Whether the face itself is bold: the bold bit of its OS/2 selection flags
// or its weight class, else, without an OS/2 table, the bold bit of the head
// table's style; a face with neither table is taken for regular.
bool faceIsBold(const QRawFont& font)
{
    const QByteArray os2 = font.fontTable("OS/2");
    if (os2.size() >= 64)
        return (bigEndian16(os2, 62) & 0x20) != 0 || bigEndian16(os2, 4) >= kBoldFaceWeightClass;
    const QByteArray head = font.fontTable("head");
    return head.size() >= 46 && (bigEndian16(head, 44) & 1) != 0;
}

// The unit vector from a to b; false for coincident points.
bool unitFrom(const QPointF& a, const QPointF& b, QPointF* unit, double* length)
{
    *length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (*length <= 0)
        return false;
    *unit = (b - a) / *length;
    return true;
}

// Moves each point of one closed contour so that both of its edges move
// outwards by `half`: along the sum of the edges' outward normals, by the
// miter half / (1 + cos of the turn). The move is kept within the shorter
// edge, lest a point pass its neighbour, and points at turns sharper than
// about 150 degrees stay put, where a miter would be a spike. Coincident
// points (a contour's closing point among them) find the same edges and so
// move together. `sign` is +1 when outer contours run anticlockwise in the
// path's coordinates, -1 otherwise.
void emboldenContour(std::vector<QPointF>& points, double half, double sign)
{
    const int count = int(points.size());
    if (count < 3)
        return;
    const std::vector<QPointF> original = points;
    const auto distinctNeighbour = [&](int i, int step) {
        int n = i;
        do
            n = (n + step + count) % count;
        while (n != i && original[n] == original[i]);
        return n;
    };
    // The outward normal of an edge running along unit.
    const auto normal = [sign](const QPointF& unit) {
        return QPointF(sign * unit.y(), -sign * unit.x());
    };
    for (int i = 0; i < count; ++i) {
        const int before = distinctNeighbour(i, -1);
        const int after = distinctNeighbour(i, 1);
        QPointF in, out;
        double inLength = 0, outLength = 0;
        if (before == i || !unitFrom(original[before], original[i], &in, &inLength) ||
            !unitFrom(original[i], original[after], &out, &outLength))
            continue;
        const double turn = QPointF::dotProduct(in, out);
        if (turn <= -0.866)
            continue;
        QPointF shift = (normal(in) + normal(out)) * (half / (1 + turn));
        const double reach = std::hypot(shift.x(), shift.y());
        const double limit = std::min(inLength, outLength);
        if (reach > limit)
            shift *= limit / reach;
        points[size_t(i)] = original[size_t(i)] + shift;
    }
}

} // namespace

double EkSyntheticBoldStrength(const QRawFont& font)
{
    if (!font.isValid() || font.weight() < QFont::Bold || faceIsBold(font))
        return 0.0;
    return font.pixelSize() * kEmFraction;
}

void EkEmboldenOutline(QPainterPath* outline, double strength)
{
    if (!outline || strength <= 0)
        return;
    // The contours: each starts at a move.
    std::vector<std::pair<int, int>> contours;
    for (int e = 0, count = outline->elementCount(); e < count; ++e) {
        if (outline->elementAt(e).isMoveTo() || contours.empty())
            contours.emplace_back(e, e);
        contours.back().second = e + 1;
    }
    // Outer contours set the orientation; holes run the other way.
    double area = 0;
    for (const auto& [begin, end] : contours) {
        for (int e = begin; e < end; ++e) {
            const QPointF a = outline->elementAt(e);
            const QPointF b = outline->elementAt(e + 1 < end ? e + 1 : begin);
            area += a.x() * b.y() - b.x() * a.y();
        }
    }
    const double sign = area < 0 ? -1.0 : 1.0;
    for (const auto& [begin, end] : contours) {
        std::vector<QPointF> points;
        for (int e = begin; e < end; ++e)
            points.push_back(outline->elementAt(e));
        emboldenContour(points, strength / 2, sign);
        for (int e = begin; e < end; ++e)
            outline->setElementPositionAt(e, points[size_t(e - begin)].x(),
                                          points[size_t(e - begin)].y());
    }
}
