#pragma once

// Glyph outlines with their curves flattened finely for mask rasterising.
// QPainter flattens curves to about a quarter of a device pixel before it
// computes coverage; on a glyph's rounded edges that moves single pixels by
// up to 0.15 from the exact area the outline covers. Handing it lines that
// stay within a small fraction of a pixel of the curves keeps the coverage
// true to the outline.
#include <QPainterPath>

class QTransform;

// Largest distance, in pixels, between a curve and the lines it becomes.
// Against FreeType's unhinted coverage of DejaVu and WenQuanYi glyphs the
// worst pixel is no better at 1/32 than at 1/16 (other differences dominate
// it) and grows past 0.1 at 1/8; each halving of the distance costs a few per
// cent more rasterising time.
constexpr float kEkMaskFlatteningPixels = 1.0f / 16.0f;

// `path` with every curve replaced by lines that keep within `pixels` of it
// once `toPixels` maps the path into the mask; lines and the fill rule stay.
QPainterPath EkFlattenPathForMask(const QPainterPath& path, const QTransform& toPixels,
                                  float pixels = kEkMaskFlatteningPixels);
