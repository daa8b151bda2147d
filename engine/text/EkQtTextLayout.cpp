/*
 * Lays text out with a temporary QTextDocument and keeps only glyph records and line rectangles.
 * The constructor configures the document; vertical text is turned into columns right there, while
 * horizontal text waits for the first query, which passes through ensureLaidOut. That step
 * collects the lines, shifts them to their alignment and deletes the document. Afterwards the
 * queries read the stored records, where a line and its rectangle share one index.
 */
#include "engine/text/EkQtTextLayout.h"

#include "engine/io/image/EkFont.h"
#include "engine/text/EkTextGlyphRecords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

QTextOption::WrapMode toolkitWrapMode(uint32_t wrapMode)
{
    switch (wrapMode) {
    case 1:
        return QTextOption::WordWrap;
    case 2:
        return QTextOption::ManualWrap;
    case 3:
        return QTextOption::WrapAnywhere;
    case 4:
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    default:
        return QTextOption::NoWrap;
    }
}

Qt::Alignment toolkitAlignment(uint32_t alignment)
{
    // AlignAbsolute keeps left and right from trading places in right-to-left text. Left wins over
    // right and right over centre when several bits are set; the vertical bits are left to
    // placeLines.
    Qt::Alignment result = Qt::AlignAbsolute;
    if (alignment & 0x01)
        result |= Qt::AlignLeft;
    else if (alignment & 0x02)
        result |= Qt::AlignRight;
    else if (alignment & 0x04)
        result |= Qt::AlignHCenter;
    if (alignment & 0x08)
        result |= Qt::AlignJustify;
    return result;
}

SEkTextRect toTextRect(const QRectF& rect)
{
    return SEkTextRect{float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())};
}

// Per-line shift inside the widest line d, for a line of width w placed by
// lineAlignment while the block is placed by the horizontal bits b.
float lineShift(uint32_t lineAlignment, uint32_t b, float w, float d)
{
    // The toolkit has already placed the line by the block bits, so this is only the difference.
    // In a centred block with w = 60 and d = 100 the line starts 20 inside the widest one, and
    // left alignment gives (60 - 100) / 2 = -20. In a right-aligned block it starts 40 inside and
    // gets -40.
    switch (lineAlignment) {
    case 1:
        return (b & 0x04) ? (w - d) / 2 : (b & 0x02) ? w - d : 0.0f;
    case 4:
        return (b & 0x01) ? (d - w) / 2 : (b & 0x02) ? (w - d) / 2 : 0.0f;
    default:
        return (b & 0x01) ? d - w : (b & 0x04) ? (d - w) / 2 : 0.0f;
    }
}

} // namespace

bool EkIsEmojiFontFamily(const QString& family)
{
    // Only the first family of a comma-separated list counts: "Color Emoji,Sans" qualifies,
    // "Sans,Color Emoji" does not.
    const QStringList parts = family.split(QLatin1Char(','), Qt::KeepEmptyParts);
    return !parts.isEmpty() && parts.first().contains(QLatin1String("Emoji"), Qt::CaseInsensitive);
}

CEkQtTextLayout::CEkQtTextLayout(const CEkString& text, CEkFont* font,
                                 const SEkTextLayoutStyle& style, float maxWidth, float maxHeight,
                                 int32_t layoutFlags)
    : CEkPlatformTextLayout(text, font, style, maxWidth, maxHeight, layoutFlags)
{
    buildDocument();
}

CEkQtTextLayout::~CEkQtTextLayout()
{
    delete m_document;
}

void CEkQtTextLayout::buildDocument()
{
    // Without a usable font or any text no document is made, and the queries then report zero
    // lines.
    if (!font() || !font()->ensureFont() || text().isEmpty())
        return;
    const SEkTextLayoutStyle& layoutStyle = style();
    QTextOption option;
    option.setWrapMode(toolkitWrapMode(layoutStyle.wrapMode));
    option.setAlignment(toolkitAlignment(layoutStyle.alignment));
    if (layoutStyle.tabStopDistance > 0.0f)
        option.setTabStopDistance(layoutStyle.tabStopDistance);

    m_document = new QTextDocument();
    m_document->setDefaultFont(font()->toolkitFont());
    m_document->setDefaultTextOption(option);
    m_document->setDocumentMargin(0.0);
    m_document->setPlainText(text().toQString());
    if (layoutStyle.lineSpacing != 0.0f) {
        QTextBlockFormat format;
        format.setLineHeight(layoutStyle.lineSpacing, QTextBlockFormat::LineDistanceHeight);
        QTextCursor cursor(m_document);
        // Each line break of the plain text starts a new block, so the spacing has to be merged
        // into the whole document.
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(format);
    }

    // Vertical and unwrapped text lines break only at the text's own breaks.
    const qreal idealWidth = m_document->idealWidth();
    // The ideal width is taken before any text width is set, so it is that of the widest unwrapped
    // line. Using it as the text width gives alignment a width to work in without causing further
    // breaks.
    if (isVertical() || layoutStyle.wrapMode == 0 || layoutStyle.wrapMode == 2) {
        m_document->setTextWidth(idealWidth);
        if (isVertical()) {
            // Columns are finished during construction; with the flag set, later queries do not
            // enter the horizontal pass.
            m_laidOut = true;
            layOutColumns();
            delete m_document;
            m_document = nullptr;
        }
        return;
    }
    m_document->setTextWidth(maxWidth());
}

void CEkQtTextLayout::ensureLaidOut()
{
    if (m_laidOut)
        return;
    // Set before the document is checked, so a layout without one is settled by its first query
    // too.
    m_laidOut = true;
    if (!m_document)
        return;
    float widestLine = 0.0f;
    // Lines are collected first because shifting any of them needs the width of the widest. The
    // records hold all that later queries read, so the document can go.
    collectLines(font()->descent(), &widestLine);
    placeLines(widestLine);
    delete m_document;
    m_document = nullptr;
}

void CEkQtTextLayout::collectLines(float descent, float* widestLine)
{
    const bool underline = style().underline != 0;
    EkForEachDocumentLine(m_document, [&](QTextLayout* layout, const QTextLine& textLine) {
        // Glyph positions and line rectangles are relative to their paragraph's layout; adding
        // this position turns them into document coordinates.
        const QPointF position = layout->position();
        Line line;
        for (const QGlyphRun& run : textLine.glyphRuns()) {
            const bool colorRun = EkIsEmojiFontFamily(run.rawFont().familyName());
            const QVector<QPointF> positions = run.positions();
            for (int k = 0; k < positions.size(); ++k) {
                line.push_back(EkMakeGlyphRecord(run, colorRun, k, m_serial++));
                line.back().translate(position + positions[k]);
            }
        }
        QRectF natural = textLine.naturalTextRect().translated(position);
        *widestLine = std::max(*widestLine, float(natural.width()));
        // The bar takes its baseline from the line's first glyph, so a line without glyphs gets
        // none. With a baseline at 30, a descent of 8 and a thickness of 2, it covers 38 to 40.
        if (underline && !line.empty()) {
            LayoutGlyph bar;
            bar.isDecoration = true;
            bar.serial = m_serial++;
            const qreal top = line.front().origin.y() + descent;
            bar.path.addRect(QRectF(QPointF(natural.left(), top),
                                    QPointF(natural.right(), top + underlineThickness())));
            bar.bounds = bar.path.boundingRect();
            line.push_back(std::move(bar));
        }
        m_lines.push_back(std::move(line));
        // A blank line needs some width, or placeLines would treat its rectangle as empty and lose
        // its height when it comes first. The widest line was measured above, before this padding.
        if (natural.isEmpty())
            natural.setWidth(1.0);
        m_lineRects.push_back(natural);
    });
}

void CEkQtTextLayout::placeLines(float widestLine)
{
    const uint32_t alignment = style().alignment;
    const uint32_t lineAlignment = style().lineAlignment;
    const float bottom = m_lineRects.empty() ? 0.0f : float(m_lineRects.back().bottom());
    // The document starts at 0, so the last line's bottom is the text height. In a box 100 high,
    // text ending at 60 moves down by 20 when centred and by 40 at the bottom; text taller than
    // the box gets a negative shift and rises above its top.
    const float dy = (alignment & 0x80)   ? (maxHeight() - bottom) / 2
                     : (alignment & 0x40) ? maxHeight() - bottom
                                          : 0.0f;
    const uint32_t blockBits = alignment & 0x07;
    // Lines that follow the block, or ask for the same side, already stand where the toolkit put
    // them.
    const bool perLine = lineAlignment != 0 && lineAlignment != blockBits;
    if (dy != 0.0f || perLine) {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const float w = float(m_lineRects[i].width());
            const float dx = perLine ? lineShift(lineAlignment, blockBits, w, widestLine) : 0.0f;
            const QPointF offset(dx, dy);
            for (LayoutGlyph& record : m_lines[i])
                record.translate(offset);
            m_lineRects[i].translate(offset);
        }
    }
    for (const QRectF& rect : m_lineRects)
        m_bounds = m_bounds.isEmpty() ? rect : m_bounds.united(rect);
    // Widened above and below by one bar thickness, after the union, so the single line rectangles
    // stay as they are.
    if (style().underline && !m_bounds.isEmpty())
        m_bounds.adjust(0.0, -underlineThickness(), 0.0, underlineThickness());
}

SEkTextRect CEkQtTextLayout::boundingRect()
{
    ensureLaidOut();
    SEkTextRect rect = toTextRect(m_bounds);
    // Empty text thus still reports a position at its alignment anchor in the box.
    placeEmptyBounds(rect);
    return rect;
}

int CEkQtTextLayout::lineCount()
{
    ensureLaidOut();
    return int(m_lines.size());
}

SEkTextRect CEkQtTextLayout::lineRect(int line)
{
    ensureLaidOut();
    if (line < 0 || line >= int(m_lineRects.size()))
        return SEkTextRect();
    return toTextRect(m_lineRects[size_t(line)]);
}

int CEkQtTextLayout::glyphCount(int line)
{
    ensureLaidOut();
    if (line < 0 || line >= int(m_lines.size()))
        return 0;
    return int(m_lines[size_t(line)].size());
}

bool CEkQtTextLayout::glyphInfo(int line, int index, GlyphInfo& out)
{
    ensureLaidOut();
    // The row and column are checked in recordAt; on failure out is left untouched.
    const LayoutGlyph* record = recordAt(line, index);
    if (!record)
        return false;
    out.originX = float(record->origin.x());
    out.originY = float(record->origin.y());
    out.boundingRect = toTextRect(record->bounds);
    out.isColorGlyph = record->isColorGlyph;
    out.isBlank = record->isBlank;
    out.isDecoration = record->isDecoration;
    out.serial = record->serial;
    return true;
}

bool CEkQtTextLayout::checkGlyphMaskSupport(const void*)
{
    // Lays the text out before answering; the answer is yes for every job.
    ensureLaidOut();
    return true;
}

const CEkQtTextLayout::LayoutGlyph* CEkQtTextLayout::recordAt(int row, int col) const
{
    if (row < 0 || row >= int(m_lines.size()))
        return nullptr;
    const Line& line = m_lines[size_t(row)];
    if (col < 0 || col >= int(line.size()))
        return nullptr;
    return &line[size_t(col)];
}

CEkQtTextLayout* EkCreateTextLayout(const CEkString& text, CEkFont* font,
                                    const SEkTextLayoutStyle& style, float maxWidth,
                                    float maxHeight, int32_t layoutFlags)
{
    // The negated comparisons refuse NaN sizes as well as zero and negative ones.
    if (!font || !(maxWidth > 0.0f) || !(maxHeight > 0.0f))
        return nullptr;
    return new CEkQtTextLayout(text, font, style, maxWidth, maxHeight, layoutFlags);
}
