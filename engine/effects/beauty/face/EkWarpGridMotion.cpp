// Which cells of the warp grid a distortion batch moves, worked out on the
// CPU the way the vertex stage moves the grid, so that a pass draws those
// cells alone over its copy.
#include "engine/effects/beauty/face/EkWarpGridMotion.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

SEkWarpGridCells EkWarpGridCellsCovering(const SEkWarpBounds& box, const CEkMatrix4x4& toDevice,
                                         int32_t side)
{
    if (box.empty() || !std::isfinite(box.minX + box.minY + box.maxX + box.maxY))
        return EkWarpGridCellsAround(box, side);
    // The box is in the device coordinates the vertex stage maps the grid to.
    const CEkMatrix4x4 toGrid = toDevice.inverted();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    SEkWarpBounds grid{kInf, kInf, -kInf, -kInf};
    for (const CEkPointF& corner : {CEkPointF(box.minX, box.minY), CEkPointF(box.maxX, box.minY),
                                    CEkPointF(box.minX, box.maxY), CEkPointF(box.maxX, box.maxY)}) {
        const CEkPointF at = toGrid.map(corner);
        grid = {std::min(grid.minX, at.x), std::min(grid.minY, at.y), std::max(grid.maxX, at.x),
                std::max(grid.maxY, at.y)};
    }
    return EkWarpGridCellsAround(grid, side);
}

namespace {

// One point of the batch as the vertex stage reads it: centre, push, radius,
// axis ratio and the turn into the ellipse's axes.
struct SPush {
    size_t index;
    double x, y, pushX, pushY, radius, ratio, cosine, sine;

    bool finite() const
    {
        return std::isfinite(x + y + pushX + pushY + radius + ratio + cosine + sine);
    }

    // The squared elliptic distance of device point (px, py) from the centre.
    double distanceSquared(double px, double py) const
    {
        const double dx = px - x, dy = py - y;
        const double qx = cosine * dx - sine * dy, qy = (sine * dx + cosine * dy) * ratio;
        return qx * qx + qy * qy;
    }

    // The vertex stage works its weights out in single precision: a vertex
    // is taken as moving within a radius widened well past that rounding,
    // so that a vertex left out surely stays where it is. A moving vertex
    // gets the point's displacement added, before the border's hold.
    bool move(double px, double py, double& dx, double& dy) const
    {
        const double widened = std::fabs(radius) * 1.001 + 1e-5 * (1.0 + std::fabs(ratio));
        const double d2 = distanceSquared(px, py);
        if (!(d2 < widened * widened))
            return false;
        const double rr = radius * radius;
        const double inside = rr - d2;
        const double w = std::max(0.0, inside) / (std::max(0.001, inside) + rr);
        dx += pushX * w * w;
        dy += pushY * w * w;
        return true;
    }
};

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double signedArea(const std::array<double, 2>& a, const std::array<double, 2>& b,
                  const std::array<double, 2>& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// The vertices of the cells `around` of the grid, and where the batch moves
// them.
class CGridMotion {
public:
    // `vertices` is the storage of the vertices' motion.
    CGridMotion(const CEkMatrix4x4& toDevice, int32_t side, const SEkWarpGridCells& around,
                std::vector<SEkWarpVertexMotion>& vertices)
        : m_toDevice(toDevice), m_side(side), m_step(1.0f / float(side - 1)), m_around(around),
          m_columns(around.lastColumn - around.firstColumn + 1), m_vertices(vertices)
    {
        m_vertices.assign(size_t(m_columns) * size_t(around.lastRow - around.firstRow + 1),
                          SEkWarpVertexMotion());
        // Each vertex is looked at by every point that reaches it and by its
        // four cells: where it starts is worked out once.
        for (int32_t i = around.firstRow; i <= around.lastRow; ++i)
            for (int32_t j = around.firstColumn; j <= around.lastColumn; ++j) {
                const CEkPointF at = device(i, j);
                SVertex& v = vertex(i, j);
                v.x = at.x;
                v.y = at.y;
            }
    }

    // False when a point is not finite: where it moves the grid is unknown.
    bool takePoints(const SEkWarpMesh& mesh, size_t start, size_t count)
    {
        const size_t end = std::min(mesh.size(), start + count);
        for (size_t k = start; k < end; ++k) {
            const float* ellipse = &mesh.ellipses[3 * k];
            // The turn as the pass hands it to the vertex stage.
            const SPush push{k,
                             mesh.positions[2 * k],
                             mesh.positions[2 * k + 1],
                             mesh.parameters[4 * k],
                             mesh.parameters[4 * k + 1],
                             ellipse[0],
                             ellipse[1],
                             std::cos(-ellipse[2]),
                             std::sin(-ellipse[2])};
            if (!push.finite())
                return false;
            m_pushes.push_back(push);
        }
        return true;
    }

    // Marks the vertices that some point may move and adds up their
    // displacements, each point looking only at the cells around its own
    // ellipse: beyond it a point moves nothing.
    void movePoints(const SEkWarpMesh& mesh)
    {
        for (const SPush& stored : m_pushes) {
            // A copy: its fields then stay in registers instead of being read
            // again after every vertex written.
            const SPush push = stored;
            const SEkWarpGridCells reach = EkWarpGridCellsCovering(
                EkWarpEllipseBounds(mesh, push.index, 1), m_toDevice, m_side);
            for (int32_t i = std::max(reach.firstRow, m_around.firstRow);
                 i <= std::min(reach.lastRow, m_around.lastRow); ++i)
                for (int32_t j = std::max(reach.firstColumn, m_around.firstColumn);
                     j <= std::min(reach.lastColumn, m_around.lastColumn); ++j) {
                    SVertex& vertex = this->vertex(i, j);
                    vertex.moving |= push.move(vertex.x, vertex.y, vertex.dx, vertex.dy);
                }
        }
        // Where each moving vertex ends up, the frame's border held still.
        const auto hold = [](float u) {
            return smoothstep(0.0, 0.05, 1.0 - std::fabs(2.0 * double(u) - 1.0));
        };
        for (int32_t i = m_around.firstRow; i <= m_around.lastRow; ++i)
            for (int32_t j = m_around.firstColumn; j <= m_around.lastColumn; ++j) {
                SVertex& vertex = this->vertex(i, j);
                if (vertex.moving) {
                    vertex.dx *= hold(line(j));
                    vertex.dy *= hold(line(i));
                }
            }
    }

    bool cellMoves(int32_t i, int32_t j) const
    {
        return vertex(i, j).moving || vertex(i, j + 1).moving || vertex(i + 1, j).moving ||
               vertex(i + 1, j + 1).moving;
    }

    // Whether both triangles of the cell keep their turn and most of their
    // area once moved, so that no rounding could fold them.
    bool cellKeepsItsShape(int32_t i, int32_t j) const
    {
        // Corners (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1).
        std::array<std::array<double, 2>, 4> before, after;
        for (int32_t c = 0; c < 4; ++c) {
            const SVertex& moved = vertex(i + c % 2, j + c / 2);
            before[size_t(c)] = {moved.x, moved.y};
            after[size_t(c)] = {moved.x + moved.dx, moved.y + moved.dy};
        }
        // The triangles (c, c + side, c + 1) and (c + 1, c + side, c + side + 1).
        for (const std::array<size_t, 3>& t : {std::array<size_t, 3>{0, 1, 2}, {2, 1, 3}}) {
            const double kept = signedArea(after[t[0]], after[t[1]], after[t[2]]) /
                                signedArea(before[t[0]], before[t[1]], before[t[2]]);
            if (!(kept > 0.1))
                return false;
        }
        return true;
    }

    // Where the vertex stage puts the vertex, and how far that is from
    // where it starts (device coordinates).
    CEkPointF moved(int32_t i, int32_t j) const
    {
        const SVertex& v = vertex(i, j);
        return v.moving ? CEkPointF(float(v.x + v.dx), float(v.y + v.dy)) : CEkPointF(v.x, v.y);
    }
    const SEkWarpVertexMotion& motion(int32_t i, int32_t j) const { return vertex(i, j); }

private:
    // The border's hold is taken once all points are in.
    using SVertex = SEkWarpVertexMotion;

    SVertex& vertex(int32_t i, int32_t j)
    {
        return m_vertices[size_t(i - m_around.firstRow) * size_t(m_columns) +
                          size_t(j - m_around.firstColumn)];
    }
    const SVertex& vertex(int32_t i, int32_t j) const
    {
        return const_cast<CGridMotion*>(this)->vertex(i, j);
    }

    // The texture coordinate of a grid line, as the grid's vertices hold it.
    float line(int32_t at) const { return float(at) * m_step; }

    // Where the vertex stage starts the vertex from.
    CEkPointF device(int32_t i, int32_t j) const
    {
        return m_toDevice.map(CEkPointF(line(j) * 2.0f - 1.0f, line(i) * 2.0f - 1.0f));
    }

    const CEkMatrix4x4& m_toDevice;
    int32_t m_side;
    float m_step;
    SEkWarpGridCells m_around;
    int32_t m_columns;
    std::vector<SPush> m_pushes;
    std::vector<SVertex>& m_vertices; // of the cells around, row by row
};

// Calls `visit(i, j)` for each moving cell of `around`, row by row; false,
// and no further calls, at the first one that could fold.
template <class Visit>
bool visitMovingCells(const CGridMotion& motion, const SEkWarpGridCells& around, Visit visit)
{
    for (int32_t i = around.firstRow; i < around.lastRow; ++i)
        for (int32_t j = around.firstColumn; j < around.lastColumn; ++j) {
            if (!motion.cellMoves(i, j))
                continue;
            if (!motion.cellKeepsItsShape(i, j))
                return false;
            visit(i, j);
        }
    return true;
}

// Marks the tiles a device box reaches, widened by a margin so that a pixel
// centre on the box's edge lies inside a marked tile whichever side of a
// tile edge the rasteriser gives it to.
void markTiles(const SEkWarpBounds& box, std::vector<uint8_t>& tiles)
{
    constexpr float kMargin = 1e-3f;
    // Clamped first, a coordinate's truncation is its floor.
    const auto tile = [](float at) {
        return int32_t(
            std::clamp((at + 1.0f) * 0.5f * float(kEkWarpTiles), 0.0f, float(kEkWarpTiles - 1)));
    };
    const int32_t left = tile(box.minX - kMargin), right = tile(box.maxX + kMargin);
    const int32_t bottom = tile(box.minY - kMargin), top = tile(box.maxY + kMargin);
    // A cell spans a tile or two: flags set one by one, not by a call a row.
    for (int32_t row = bottom; row <= top; ++row)
        for (uint8_t* flag = &tiles[size_t(row * kEkWarpTiles + left)];
             flag <= &tiles[size_t(row * kEkWarpTiles + right)]; ++flag)
            if (!*flag)
                *flag = 1;
}

} // namespace

std::vector<SEkWarpBounds> EkWarpMovingTileRuns(const SEkWarpMovedGrid& grid)
{
    std::vector<SEkWarpBounds> runs;
    if (grid.tiles.size() != size_t(kEkWarpTiles) * kEkWarpTiles)
        return runs;
    const auto edge = [](int32_t tile) { return float(tile) * 2.0f / float(kEkWarpTiles) - 1.0f; };
    for (int32_t row = 0; row < kEkWarpTiles; ++row)
        for (int32_t column = 0; column < kEkWarpTiles;) {
            if (!grid.tiles[size_t(row * kEkWarpTiles + column)]) {
                ++column;
                continue;
            }
            const int32_t first = column;
            while (column < kEkWarpTiles && grid.tiles[size_t(row * kEkWarpTiles + column)])
                ++column;
            runs.push_back({edge(first), edge(row), edge(column), edge(row + 1)});
        }
    return runs;
}

std::vector<uint16_t> EkWarpDistortionIndices(const SEkWarpMesh& mesh, size_t start, size_t count,
                                              const CEkMatrix4x4& toDevice, int32_t side)
{
    const SEkWarpGridCells around =
        EkWarpGridCellsCovering(EkWarpPointBounds(mesh, start, count, true), toDevice, side);
    if (around.firstColumn >= around.lastColumn || around.firstRow >= around.lastRow)
        return {};
    std::vector<SEkWarpVertexMotion> vertices;
    CGridMotion motion(toDevice, side, around, vertices);
    if (!motion.takePoints(mesh, start, count))
        return EkWarpGridIndices(side, around);
    motion.movePoints(mesh);
    std::vector<uint16_t> indices;
    indices.reserve(size_t(around.lastRow - around.firstRow) *
                    size_t(around.lastColumn - around.firstColumn) * 6);
    if (!visitMovingCells(motion, around, [&](int32_t i, int32_t j) {
            EkWarpAppendCellIndices(indices, side, i, j);
        }))
        return EkWarpGridIndices(side, around);
    return indices;
}

namespace {

// EkWarpMoveGrid but for `grid.corners`, which is left as it was unless
// the grid is moved and cells move.
bool moveGrid(const SEkWarpMesh& mesh, size_t start, size_t count, const CEkMatrix4x4& toDevice,
              int32_t side, SEkWarpMovedGrid& grid)
{
    grid.tiles.assign(size_t(kEkWarpTiles) * kEkWarpTiles, 0);
    const SEkWarpGridCells around =
        EkWarpGridCellsCovering(EkWarpPointBounds(mesh, start, count, true), toDevice, side);
    grid.cells = SEkWarpGridCells{0, 0, 0, 0};
    if (around.firstColumn >= around.lastColumn || around.firstRow >= around.lastRow)
        return true;
    CGridMotion motion(toDevice, side, around, grid.motion);
    if (!motion.takePoints(mesh, start, count))
        return false;
    motion.movePoints(mesh);
    SEkWarpGridCells moving{around.lastColumn, around.lastRow, around.firstColumn, around.firstRow};
    const bool unfolded = visitMovingCells(motion, around, [&](int32_t i, int32_t j) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        SEkWarpBounds box{kInf, kInf, -kInf, -kInf};
        for (const auto& [row, column] : {std::pair(i, j), {i + 1, j}, {i, j + 1}, {i + 1, j + 1}}) {
            const CEkPointF at = motion.moved(row, column);
            box = {std::min(box.minX, at.x), std::min(box.minY, at.y), std::max(box.maxX, at.x),
                   std::max(box.maxY, at.y)};
        }
        markTiles(box, grid.tiles);
        moving = {std::min(moving.firstColumn, j), std::min(moving.firstRow, i),
                  std::max(moving.lastColumn, j + 1), std::max(moving.lastRow, i + 1)};
    });
    if (!unfolded)
        return false;
    if (moving.firstColumn >= moving.lastColumn)
        return true;
    grid.cells = moving;
    // Displacements from device coordinates to cells along the grid's own
    // axes: the linear part of the vertex stage's mapping undone.
    const CEkMatrix4x4 toGrid = toDevice.inverted();
    const CEkPointF origin = toGrid.map(CEkPointF(0.0f, 0.0f));
    const CEkPointF x = toGrid.map(CEkPointF(1.0f, 0.0f)), y = toGrid.map(CEkPointF(0.0f, 1.0f));
    const double cellsPerUnit = double(side - 1) * 0.5;
    const double xx = (x.x - origin.x) * cellsPerUnit, xy = (x.y - origin.y) * cellsPerUnit;
    const double yx = (y.x - origin.x) * cellsPerUnit, yy = (y.y - origin.y) * cellsPerUnit;
    // Each vertex's displacement once, for the four cells that share it.
    const size_t columns = size_t(moving.lastColumn - moving.firstColumn) + 1;
    grid.shifts.resize(columns * size_t(moving.lastRow - moving.firstRow + 1) * 2);
    float* shift = grid.shifts.data();
    for (int32_t i = moving.firstRow; i <= moving.lastRow; ++i)
        for (int32_t j = moving.firstColumn; j <= moving.lastColumn; ++j) {
            const SEkWarpVertexMotion& v = motion.motion(i, j);
            *shift++ = v.moving ? float(v.dx * xx + v.dy * yx) : 0.0f;
            *shift++ = v.moving ? float(v.dx * xy + v.dy * yy) : 0.0f;
        }
    // Kept at its size from frame to frame: growing it alone zeroes floats
    // that are written over next.
    grid.corners.resize((columns - 1) * size_t(moving.lastRow - moving.firstRow) * 8);
    float* out = grid.corners.data();
    for (size_t row = 0; row + 1 < size_t(moving.lastRow - moving.firstRow + 1); ++row)
        for (size_t column = 0; column + 1 < columns; ++column) {
            // Corners (0, 0) and (1, 0) lie side by side, and so do (0, 1) and (1, 1).
            const float* below = &grid.shifts[(row * columns + column) * 2];
            out = std::copy_n(below, 4, out);
            out = std::copy_n(below + columns * 2, 4, out);
        }
    return true;
}

} // namespace

bool EkWarpMoveGrid(const SEkWarpMesh& mesh, size_t start, size_t count,
                    const CEkMatrix4x4& toDevice, int32_t side, SEkWarpMovedGrid& grid)
{
    const bool moved = moveGrid(mesh, start, count, toDevice, side, grid);
    if (grid.cells.firstColumn >= grid.cells.lastColumn)
        grid.corners.clear();
    return moved;
}
