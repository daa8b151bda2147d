#pragma once

#include "engine/text/EkPlatformTextLayout.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>

#include <memory>
#include <utility>
#include <vector>

class QString;
class QTextDocument;

// The text layout over Qt's paragraph layout. Horizontal text is measured by
// a QTextDocument built in the constructor and turned into glyph records on
// the first query; vertical text is set in upright columns, right to left,
// inside the constructor. The document is deleted once the records exist.
class CEkQtTextLayout : public CEkPlatformTextLayout {
public:
    // One glyph or underline bar, owned by its line.
    struct LayoutGlyph {
        QRawFont rawFont; // empty for decorations
        QRectF bounds;    // ink bounds
        // Vertical text: the ink's y-range across the column's full width.
        QRectF cell;
        QPointF origin;
        int32_t glyphIndex = 0;
        bool isColorGlyph = false;
        bool isBlank = false;
        bool isDecoration = false;
        // Colour glyphs: the source run reduced to this glyph at the origin.
        std::unique_ptr<QGlyphRun> glyphRun;
        // Outline glyphs: the outline placed at the origin; decorations: the bar.
        QPainterPath path;
        int32_t serial = 0;

        void translate(const QPointF& offset);
    };

    CEkQtTextLayout(const CEkString& text, CEkFont* font, const SEkTextLayoutStyle& style,
                    float maxWidth, float maxHeight, int32_t layoutFlags);

    SEkTextRect boundingRect() override;
    int lineCount() override;
    SEkTextRect lineRect(int line) override;
    int glyphCount(int line) override;
    bool glyphInfo(int line, int index, GlyphInfo& out) override;
    bool checkGlyphMaskSupport(const void* job) override;

    // The record at a line and index, null out of range; does not lay out.
    const LayoutGlyph* recordAt(int row, int col) const;
    // Whether the measuring document is still held (until the first query).
    bool holdsDocument() const { return m_document != nullptr; }

protected:
    ~CEkQtTextLayout() override;

private:
    using Line = std::vector<LayoutGlyph>;

    void buildDocument();
    void ensureLaidOut();
    void collectLines(float descent, float* widestLine);
    void placeLines(float widestLine);
    void layOutColumns();
    void placeColumns(const std::vector<std::pair<float, float>>& ranges, float height,
                      float totalWidth);

    QTextDocument* m_document = nullptr;
    std::vector<Line> m_lines;
    std::vector<QRectF> m_lineRects;
    QRectF m_bounds;
    bool m_laidOut = false;
    int32_t m_serial = 0;
};

// A counted layout, or null for a null font or a box without positive size.
CEkQtTextLayout* EkCreateTextLayout(const CEkString& text, CEkFont* font,
                                    const SEkTextLayoutStyle& style, float maxWidth,
                                    float maxHeight, int32_t layoutFlags);

// Whether a font family is a colour (emoji) font: the first comma-separated
// part of its name holds "emoji" in any letter case.
bool EkIsEmojiFontFamily(const QString& family);
