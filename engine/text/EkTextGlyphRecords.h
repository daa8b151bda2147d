#pragma once

#include "engine/text/EkQtTextLayout.h"

#include <functional>

class QTextDocument;
class QTextLayout;
class QTextLine;

// What horizontal and vertical layouts share: walking the document's lines
// and turning the glyphs of a run into records.

// Every line of every block that has a layout, in document order.
void EkForEachDocumentLine(QTextDocument* document,
                           const std::function<void(QTextLayout*, const QTextLine&)>& visit);

// The record of glyph k of a run with its origin at (0, 0), to be moved
// into place with LayoutGlyph::translate. Ink bounds: a colour glyph's box
// grown by 1 on every side, otherwise the outline's bounds. Colour glyphs
// keep the run reduced to the glyph, other glyphs their outline, grown when
// bold was asked of a face without a bold weight (EkSyntheticBold.h).
CEkQtTextLayout::LayoutGlyph EkMakeGlyphRecord(const QGlyphRun& run, bool colorRun, int k,
                                               int32_t serial);
