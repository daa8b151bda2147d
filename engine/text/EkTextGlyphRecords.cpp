/*
 * Walks the laid-out lines of a Qt document and turns single glyphs of a run into records that own
 * either a one-glyph run or an outline. A record is made at the origin; translate then moves its
 * box, cell and drawing data by the same offset, so they stay in one coordinate system.
 */
#include "engine/text/EkTextGlyphRecords.h"

#include "engine/text/EkSyntheticBold.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

void EkForEachDocumentLine(QTextDocument* document,
                           const std::function<void(QTextLayout*, const QTextLine&)>& visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (int i = 0, lines = layout->lineCount(); i < lines; ++i)
            visit(layout, layout->lineAt(i));
    }
}

void CEkQtTextLayout::LayoutGlyph::translate(const QPointF& offset)
{
    origin += offset;
    bounds.translate(offset);
    cell.translate(offset);
    // setPositions replaces the whole list, so the one-glyph run sits exactly at the record's new
    // origin however often it is moved.
    if (glyphRun)
        glyphRun->setPositions({origin});
    if (!path.isEmpty())
        path.translate(offset);
}

CEkQtTextLayout::LayoutGlyph EkMakeGlyphRecord(const QGlyphRun& run, bool colorRun, int k,
                                               int32_t serial)
{
    CEkQtTextLayout::LayoutGlyph record;
    record.rawFont = run.rawFont();
    record.glyphIndex = int32_t(run.glyphIndexes().at(k));
    record.isColorGlyph = colorRun;
    record.serial = serial;
    const quint32 glyph = quint32(record.glyphIndex);
    if (colorRun) {
        record.bounds = record.rawFont.boundingRect(glyph).adjusted(-1.0, -1.0, 1.0, 1.0);
        record.glyphRun = std::make_unique<QGlyphRun>(run);
        record.glyphRun->setGlyphIndexes({glyph});
        record.glyphRun->setPositions({QPointF()});
    }
    else {
        record.path = record.rawFont.pathForGlyph(glyph);
        // Emboldening comes before the bounds are taken, so the box includes the added weight.
        // Winding fill then keeps overlapping contours solid where odd-even filling could leave
        // holes.
        EkEmboldenOutline(&record.path, EkSyntheticBoldStrength(record.rawFont));
        record.path.setFillRule(Qt::WindingFill);
        record.bounds = record.path.boundingRect();
        record.isBlank = record.path.isEmpty();
    }
    return record;
}
