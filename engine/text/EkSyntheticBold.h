#pragma once

class QPainterPath;
class QRawFont;

// Bold for faces that have no bold weight of their own. Fontconfig answers a
// bold request for such a face (WenQuanYi Micro Hei, the interface's CJK
// font) with the regular face and leaves emboldening to the rasteriser, but
// the outlines that captions are drawn from come out regular: the glyph's
// outline is grown here instead, by the strength rasterisers use for bitmaps.

// How much a glyph of the run's font grows in width and height, in pixels:
// 0 unless bold was asked for and the face is not bold itself.
double EkSyntheticBoldStrength(const QRawFont& font);

// Moves every outline point outwards along the bisector of its two edges,
// so that strokes grow by the strength and holes shrink by it; the glyph
// stays centred where it was.
void EkEmboldenOutline(QPainterPath* outline, double strength);
