/*
 * Fills the two lookup tables behind the human mask: contours, which say how landmarks become a
 * shape, and region types, which list the contours to draw by id. Small helpers build index lists
 * and segments, and the two add overloads store the finished descriptions under their ids. The
 * region table refers to contours by number alone, so renumbering a contour means changing both
 * builders.
 */
#include "engine/face/effects/EkHumanMaskTables.h"

#include <initializer_list>

namespace {

// first..last inclusive, counting down when last < first.
std::vector<int32_t> run(int32_t first, int32_t last)
{
    std::vector<int32_t> out;
    const int32_t step = last >= first ? 1 : -1;
    // The end test follows the push, so both ends are included in either direction and run(5, 5)
    // yields a single 5.
    for (int32_t i = first;; i += step) {
        out.push_back(i);
        if (i == last)
            break;
    }
    return out;
}

// Order matters, since the indices become polygon vertices in sequence: join({run(0, 10), run(21,
// 11)}) goes out along 0 to 10 and back along 21 to 11, 22 vertices in all.
std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

SEkHumanMaskSegment polygon(int32_t set, std::vector<int32_t> indices)
{
    SEkHumanMaskSegment s;
    s.kind = SEkHumanMaskSegment::LandmarkPolygon;
    s.landmarkSet = set;
    s.indices = std::move(indices);
    return s;
}

// Leaves landmarkSet at its default 0, so the point numbers refer to that set; the same holds for
// ellipse.
SEkHumanMaskSegment tableOffsetPolygon(std::vector<SEkHumanMaskOffsetPoint> points)
{
    SEkHumanMaskSegment s;
    s.kind = SEkHumanMaskSegment::OffsetPolygon;
    s.offsetPoints = std::move(points);
    return s;
}

SEkHumanMaskSegment ellipse(int32_t centre, float dx, float dy, float a, float b, float angle)
{
    SEkHumanMaskSegment s;
    s.kind = SEkHumanMaskSegment::ProjectedEllipse;
    s.centreIndex = centre;
    s.centreOffset[0] = dx;
    s.centreOffset[1] = dy;
    s.axisA = a;
    s.axisB = b;
    s.angle = angle;
    return s;
}

void add(CEkHumanMaskContourTable& table, int32_t id, float sx, float sy,
         std::vector<SEkHumanMaskSegment> segments)
{
    auto contour = std::make_unique<SEkHumanMaskContour>();
    contour->id = id;
    contour->scaleX = sx;
    contour->scaleY = sy;
    contour->segments = std::move(segments);
    // An id added twice keeps only the later contour; the earlier one is destroyed and pointers to
    // it dangle.
    table[id] = std::move(contour);
}

void add(CEkHumanMaskRegionTable& table, int32_t type, bool invertCombined,
         std::vector<SEkHumanMaskEntry> entries)
{
    auto desc = std::make_unique<SEkHumanMaskRegionDesc>();
    desc->regionType = type;
    desc->invertCombined = invertCombined;
    desc->entries = std::move(entries);
    table[type] = std::move(desc);
}

} // namespace

void EkBuildHumanMaskContourTable(CEkHumanMaskContourTable& table)
{
    const std::vector<int32_t> firstEye = {52, 53, 72, 54, 55, 56, 73, 57};
    const std::vector<int32_t> secondEye = {58, 59, 75, 60, 61, 62, 76, 63};
    add(table, 0, 0.95f, 0.95f,
        {polygon(0, {33, 34, 35, 36, 37, 67}), polygon(1, {44, 45, 46, 47, 48, 49, 50, 56})});
    add(table, 1, 0.95f, 0.95f,
        {polygon(0, {38, 39, 40, 41, 42, 68}), polygon(1, {63, 62, 61, 60, 59, 58, 57, 69})});
    add(table, 2, 1.5f, 1.8f, {polygon(0, firstEye), polygon(1, join({run(0, 10), run(21, 11)}))});
    add(table, 3, 1.5f, 1.8f,
        {polygon(0, secondEye), polygon(1, join({run(22, 32), run(43, 33)}))});
    // Contours 4 and 5 prefer set 1, while 0 to 3 prefer set 0. When both sets have faces, contour
    // 2 uses firstEye and contour 4 uses the set 1 points.
    add(table, 4, 1.0f, 1.0f, {polygon(1, join({run(0, 8), run(20, 11)})), polygon(0, firstEye)});
    add(table, 5, 1.0f, 1.0f,
        {polygon(1, join({run(22, 30), run(42, 33)})), polygon(0, secondEye)});
    add(table, 6, 1.1f, 1.1f,
        {polygon(1, join({run(70, 86), run(133, 119)})), polygon(0, run(84, 96))});
    add(table, kEkHumanMaskOpenMouthContour, 1.0f, 1.0f,
        {polygon(1, join({run(87, 103), run(118, 104)})), polygon(0, run(96, 103))});
    // Has a segment for set 0 only, so faces found just in set 1 produce no outline.
    add(table, kEkHumanMaskFaceOutlineContour, 0.98f, 1.4f, {polygon(0, run(0, 32))});
    add(table, 9, 1.0f, 1.0f,
        {tableOffsetPolygon({{52, {-0.05f, -0.1f, 0.0f}},
                             {55, {0.0f, -0.1f, 0.0f}},
                             {55, {0.0f, -0.22f, 0.0f}},
                             {56, {0.0f, -0.27f, 0.0f}},
                             {57, {0.0f, -0.27f, 0.0f}},
                             {52, {-0.05f, -0.22f, 0.0f}}})});
    // Counterpart of contour 9 with the x offsets negated; change the two together to keep the
    // sides symmetric.
    add(table, 10, 1.0f, 1.0f,
        {tableOffsetPolygon({{61, {0.05f, -0.1f, 0.0f}},
                             {58, {0.0f, -0.1f, 0.0f}},
                             {58, {0.0f, -0.22f, 0.0f}},
                             {63, {0.0f, -0.27f, 0.0f}},
                             {62, {0.0f, -0.27f, 0.0f}},
                             {61, {0.05f, -0.22f, 0.0f}}})});
    // Contours 11 and 12 share landmark 46 and differ in the sign of the x offset and angle. At a
    // face scale of 10 the centres lie 3.2 to either side, with semi-axes 3.6 and 1.3.
    add(table, 11, 1.0f, 1.0f, {ellipse(46, -0.32f, -0.05f, 0.36f, 0.13f, 60.0f)});
    add(table, 12, 1.0f, 1.0f, {ellipse(46, 0.32f, -0.05f, 0.36f, 0.13f, -60.0f)});
    add(table, 13, 1.0f, 1.0f, {polygon(0, {43, 78, 80, 82, 47, 48, 49, 50, 51, 83, 81, 79})});
}

void EkBuildHumanMaskRegionTable(CEkHumanMaskRegionTable& table)
{
    // Leaves the face without contours 0 to 3 and 6. Away from those parts inside the outline both
    // masks are 0, the maximum is 0 and the inversion gives 1; on a part, or outside the outline,
    // one mask is 1 and the result is 0.
    add(table, 0, true, {{{8}, true, 50.0f}, {{0, 1, 2, 3, 6}, false, 150.0f}});
    add(table, 1, false, {{{0, 1}, false, 150.0f}});
    add(table, 2, false, {{{2, 3}, false, 150.0f}});
    add(table, 3, false, {{{4, 5}, false, 100.0f}});
    add(table, 4, false, {{{6}, false, 150.0f}});
    add(table, 5, false, {{{7}, false, 150.0f}});
    add(table, 7, false, {{{9, 10}, false, 150.0f}});
    // Works like type 0: the inside of the two ellipses remains, minus contour 13.
    add(table, 8, true, {{{11, 12}, true, 100.0f}, {{13}, false, 100.0f}});
}
