// Vertical text: upright glyphs centred on column lines, one column per
// paragraph (and per overflow when wrapping), columns from right to left.
#include "engine/io/image/EkFont.h"
#include "engine/text/EkQtTextLayout.h"
#include "engine/text/EkTextGlyphRecords.h"

#include <QTextLayout>

#include <algorithm>

namespace {

// Columns of unwrapped vertical text never break before their paragraph ends.
constexpr float kUnwrappedColumnLimit = 131072.0f;

QRectF unite(const QRectF& accumulated, const QRectF& rect)
{
    return accumulated.isEmpty() ? rect : accumulated.united(rect);
}

} // namespace

// Glyphs are first placed against the box's top right corner and then aligned by placeColumns,
// because alignment needs the tallest column and the total width, known only after the last line.
void CEkQtTextLayout::layOutColumns()
{
    const SEkTextLayoutStyle& layoutStyle = style();
    const bool wrapping = layoutStyle.wrapMode != 0 && layoutStyle.wrapMode != 2;
    const float limit = wrapping ? std::max(maxHeight(), 0.0f) : kUnwrappedColumnLimit;
    CEkFont* layoutFont = font();
    const float columnWidth = 2.0f * layoutFont->charWidth(u'X');
    // The toolkit font of vertical text carries no letter spacing: it is
    // applied here, to the vertical advance.
    const float advance = (layoutFont->flags() & CEkFont::LetterSpacingAbsolute)
                              ? layoutFont->height() + layoutFont->letterSpacing()
                              : layoutFont->height() * layoutFont->letterSpacing() / 100.0f;
    const float ascent = layoutFont->ascent();
    const float spacing = layoutStyle.lineSpacing;

    // The first column ends at the box's right edge: a width of 300 with columns of 40 gives left
    // 260 and centre 280, and a spacing of 10 puts the next at 210 and 230.
    float left = maxWidth() - columnWidth;
    float centre = maxWidth() - columnWidth / 2.0f;
    float y = ascent;
    Line column;
    float columnBottom = 0.0f;
    float tallest = 0.0f;
    float totalWidth = 0.0f;
    std::vector<std::pair<float, float>> ranges;

    // Each line pushed here gets an entry in ranges, empty ones included, since placeColumns looks
    // both up by the same index.
    const auto closeColumn = [&] {
        m_lines.push_back(std::move(column));
        column = Line();
        ranges.emplace_back(left, left + columnWidth);
        tallest = std::max(tallest, columnBottom);
        columnBottom = 0.0f;
        y = ascent;
        totalWidth += columnWidth + (ranges.size() > 1 ? spacing : 0.0f);
        left -= columnWidth + spacing;
        centre -= columnWidth + spacing;
    };

    EkForEachDocumentLine(m_document, [&](QTextLayout*, const QTextLine& textLine) {
        for (const QGlyphRun& run : textLine.glyphRuns()) {
            const bool colorRun = EkIsEmojiFontFamily(run.rawFont().familyName());
            for (int k = 0, count = run.glyphIndexes().size(); k < count; ++k) {
                LayoutGlyph record = EkMakeGlyphRecord(run, colorRun, k, 0);
                // The bounds are still relative to the pen, so y is added for the test. An empty
                // column takes its glyph even past the limit, or a tall glyph would leave empty
                // columns behind. Closing resets y, left and centre, so it must precede the
                // translation.
                if (wrapping && !column.empty() && record.bounds.bottom() + y > limit)
                    closeColumn();
                record.serial = m_serial++;
                record.translate(QPointF(centre - record.bounds.center().x(), y));
                columnBottom = float(record.bounds.bottom());
                record.cell = QRectF(QPointF(left, record.bounds.top()),
                                     QPointF(left + columnWidth, record.bounds.bottom()));
                column.push_back(std::move(record));
                // A height of 40 advances by 45 with absolute spacing 5, and by 60 with percentage
                // spacing 150.
                y += advance;
            }
        }
        closeColumn();
    });
    placeColumns(ranges, tallest, totalWidth);
}

void CEkQtTextLayout::placeColumns(const std::vector<std::pair<float, float>>& ranges, float height,
                                   float totalWidth)
{
    const uint32_t alignment = style().alignment;
    // Columns start flush right, with the block's left edge at maxWidth - totalWidth. For 300 and
    // 140, 0x40 shifts by -160 to bring that edge to 0, and 0x80 by -80 to centre the block.
    const float dx = (alignment & 0x40)   ? totalWidth - maxWidth()
                     : (alignment & 0x80) ? (totalWidth - maxWidth()) / 2
                                          : 0.0f;
    const float dy = (alignment & 0x02)   ? maxHeight() - height
                     : (alignment & 0x04) ? (maxHeight() - height) / 2
                                          : 0.0f;
    const uint32_t columnAlignment =
        style().lineAlignment != 0 ? style().lineAlignment : (alignment & 0x07);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& column = m_lines[i];
        // Read before the underline bar is appended, while the last record is still a glyph. With
        // height 200 and m 150 the column drops by 50 for 0x02 or 25 for 0x04, on top of dy.
        const float m = column.empty() ? 0.0f : float(column.back().bounds.bottom());
        const float shift = (columnAlignment & 0x02)   ? height - m
                            : (columnAlignment & 0x04) ? (height - m) / 2
                                                       : 0.0f;
        QRectF rect;
        for (LayoutGlyph& record : column) {
            record.translate(QPointF(dx, dy + shift));
            rect = unite(rect, record.cell);
        }
        // The bar runs down the left side of the column and is added once rect is complete, so the
        // line rectangle leaves it out.
        if (style().underline && !column.empty()) {
            LayoutGlyph bar;
            bar.isDecoration = true;
            bar.serial = m_serial++;
            const qreal right = rect.left() - underlineGap();
            bar.path.addRect(QRectF(QPointF(right - underlineThickness(), rect.top()),
                                    QPointF(right, rect.bottom())));
            bar.bounds = bar.path.boundingRect();
            bar.cell = bar.bounds;
            column.push_back(std::move(bar));
        }
        // A column without glyphs, or whose cells have no height, still needs a line rectangle and
        // gets a strip one unit high. With height 200 it starts 199 below dy for 0x02 and 99 for
        // 0x04. ranges holds positions from before alignment, hence dx.
        if (rect.isEmpty()) {
            const float top = (alignment & 0x02)   ? dy + height - 1.0f
                              : (alignment & 0x04) ? dy + std::max(height / 2 - 1.0f, 0.0f)
                                                   : dy;
            rect = QRectF(QPointF(ranges[i].first + dx, top),
                          QPointF(ranges[i].second + dx, top + 1.0f));
        }
        m_lineRects.push_back(rect);
        m_bounds = unite(m_bounds, rect);
    }
    if (style().underline && !m_bounds.isEmpty())
        m_bounds.adjust(-underlineThickness(), 0.0, underlineThickness(), 0.0);
}
