#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SEkWarpMesh;

// An axis-aligned box; empty when a minimum exceeds its maximum.
struct SEkWarpBounds {
    float minX, minY, maxX, maxY;

    bool empty() const { return !(minX <= maxX && minY <= maxY); }
};

// The box outside which none of the points [start, start + count) of `mesh`
// reaches: each point's ellipse, widened by all of their pushes when
// `withPushes` (a distortion's grid vertices travel at most that far). An
// ellipse whose axis ratio is not positive and finite is unbounded along
// its second axis, and so is the box.
SEkWarpBounds EkWarpPointBounds(const SEkWarpMesh& mesh, size_t start, size_t count,
                                bool withPushes);

// The box of the ellipses of points [start, start + count) of `mesh` at
// their own angles: tighter than EkWarpPointBounds for a turned or stretched
// ellipse, and as unbounded for one whose axis ratio is not positive and
// finite. An angle that is not finite bounds the ellipse at any angle.
SEkWarpBounds EkWarpEllipseBounds(const SEkWarpMesh& mesh, size_t start, size_t count);

// Whether zoom point k of `lenses` (in texture coordinates of a `width` x
// `height` picture) looks every pixel of its ellipse up inside that ellipse,
// to within half a pixel: its radius map stays finite and within [-R, R] on
// [0, R). A point of no positive radius bends nothing and answers true.
bool EkWarpLensLooksUpInside(const SEkWarpMesh& lenses, size_t k, int32_t width, int32_t height);

// Columns [x, x + width) of rows [y, y + height) of a picture.
struct SEkWarpPixels {
    int32_t x, y, width, height;
};

// The points of `mesh` in the texture space of a pass's source: half
// the span of device coordinates, rows the way the source stores them.
SEkWarpMesh EkWarpInTextureSpace(const SEkWarpMesh& mesh, bool bottomUp);

// The pixels of a `width` x `height` target that a box in the texture space
// of its source covers, a pixel to spare, counted from the picture's top
// row. The target is drawn bottom-up, the same way up as the source's
// picture; a top-down source's texture rows run the other way.
SEkWarpPixels EkWarpPixelsOf(const SEkWarpBounds& box, bool sourceBottomUp, int32_t width,
                             int32_t height);

// The pixels each zoom point [start, start + count) of `lenses` (texture
// space) covers, EkWarpPixelsOf its ellipse's box: one entry a point, empty
// where it covers none. A pixel beyond every lens's pixels is bent by none.
std::vector<SEkWarpPixels> EkWarpLensPixels(const SEkWarpMesh& lenses, size_t start, size_t count,
                                            bool sourceBottomUp, int32_t width, int32_t height);

// Whether no two of `pixels` share a pixel: a pixel of a lens's own is then
// bent by that lens alone.
bool EkWarpPixelsApart(const std::vector<SEkWarpPixels>& pixels);

// `rects` with every two that share a pixel replaced by the box around
// both, until no two share one: each pixel of `rects` lies in exactly one
// of the result, and only pixels of those boxes do. Empty rectangles drop.
std::vector<SEkWarpPixels> EkWarpJoinOverlapping(const std::vector<SEkWarpPixels>& rects);

// The cells of a square warp grid of `side` vertices a row that are drawn
// one by one: columns [firstColumn, lastColumn) of rows [firstRow, lastRow).
struct SEkWarpGridCells {
    int32_t firstColumn, firstRow, lastColumn, lastRow;
};

// The grid cells a box of device coordinates (-1 to 1 on both axes) covers,
// with one cell to spare on each side; none for an empty box.
SEkWarpGridCells EkWarpGridCellsAround(const SEkWarpBounds& box, int32_t side);

// The 16-bit triangle indices that draw the given cells of a grid of
// `side` x `side` vertices, two triangles each, row by row.
std::vector<uint16_t> EkWarpGridIndices(int32_t side, const SEkWarpGridCells& cells);

// Appends the two triangles of the cell at `row`, `column` of that grid.
void EkWarpAppendCellIndices(std::vector<uint16_t>& indices, int32_t side, int32_t row,
                             int32_t column);
