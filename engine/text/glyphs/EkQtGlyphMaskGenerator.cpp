/*
 * Turns one glyph into mask coverage with Qt: the layout's record gives an outline, which is
 * either painted by QPainter or drawn into a texture by the path renderer. A per-glyph context
 * carries results between the steps, so the outline has to be loaded before prepareGlyph derives
 * the graphics path and the stroked paths from it, and drawGlyphOutline and drawPathToTexture find
 * nothing to draw until that is done. Colour glyphs bypass the paths and are painted as glyph
 * runs.
 */
#include "engine/text/glyphs/EkQtGlyphMaskGenerator.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "engine/render/api/XraContext.h"
#include "engine/text/EkQtTextLayout.h"
#include "engine/text/glyphs/EkMaskPathFlattening.h"
#include "engine/text/vector/EkPathRenderer.h"

#include <QPainter>

namespace {

// Null when the job has no layout or one of another class, as dynamic_cast gives null for both;
// callers must test the result.
const CEkQtTextLayout::LayoutGlyph* recordOf(const CEkGlyphMaskGenerator::Job& job,
                                             const SEkGlyphKey& key)
{
    const auto* layout = dynamic_cast<const CEkQtTextLayout*>(job.layout);
    return layout ? layout->recordAt(key.row, key.col) : nullptr;
}

// Opaque white coverage replacing whatever the image held, with the curves
// flattened finely enough for the coverage to follow the outline.
void fillWhite(QPainter& painter, const QPainterPath& path, bool antialias)
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A pen would also stroke the edge and widen the coverage.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    // The tolerance is in pixels, so the painter's whole transform is needed: at 4 pixels per
    // unit, 1/16 pixel becomes 1/64 unit.
    painter.drawPath(EkFlattenPathForMask(path, painter.combinedTransform()));
}

} // namespace

CEkGlyphMaskGenerator::GlyphContext*
CEkQtGlyphMaskGenerator::createGlyphContext(const SEkGlyphKey& key)
{
    auto* context = new QtGlyphContext;
    context->key = key;
    return context;
}

void CEkQtGlyphMaskGenerator::loadGlyphOutline(const Job& job, GlyphContext* context)
{
    // Colour glyphs are never asked for an outline: with an emoji font that
    // would make later drawing of its glyph runs draw nothing.
    if (context->isColorGlyph)
        return;
    // Without a record the path stays empty, and drawGlyphBody then paints nothing.
    if (const CEkQtTextLayout::LayoutGlyph* record = recordOf(job, context->key))
        static_cast<QtGlyphContext*>(context)->path = record->path;
}

void CEkQtGlyphMaskGenerator::prepareGlyph(const Job& job, GlyphContext* context)
{
    auto* qtContext = static_cast<QtGlyphContext*>(context);
    if (!context->isColorGlyph) {
        // Strokes and texture drawing start from this path; a CPU job without strokes can skip it,
        // because drawGlyphBody paints the outline directly.
        if (!job.useCpu || !job.strokeWidths.empty())
            qtContext->graphicsPath = CEkCountedPtr<CEkGraphicsPath>::adopt(makeGraphicsPath(context));
        // A null is pushed when there is no graphics path, so entry i always belongs to
        // strokeWidths[i].
        for (const StrokeWidth& stroke : job.strokeWidths)
            qtContext->strokePaths.push_back(
                qtContext->graphicsPath
                    ? CEkCountedPtr<CEkGraphicsPath>::adopt(
                          qtContext->graphicsPath->stroke(stroke.width, EkStrokeJoinRound))
                    : CEkCountedPtr<CEkGraphicsPath>());
    }
    // Colour glyphs come here even in a GPU job, having no path for drawPathToTexture.
    if (job.useCpu || context->isColorGlyph)
        rasterizeOnCpu(job, context);
}

// The caller must adopt the returned reference, as prepareGlyph does.
CEkGraphicsPath* CEkQtGlyphMaskGenerator::makeGraphicsPath(GlyphContext* context)
{
    return EkGraphicsPathFromQPainterPath(static_cast<QtGlyphContext*>(context)->path);
}

void CEkQtGlyphMaskGenerator::drawColorGlyph(const Job& job, GlyphContext* context,
                                             CEkPlatformImage& image)
{
    const CEkQtTextLayout::LayoutGlyph* record = recordOf(job, context->key);
    QPainter* painter = image.painter();
    if (!record || !record->glyphRun || !painter)
        return;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Drawn at the origin, so the painter's transform alone places the run.
    painter->drawGlyphRun(QPointF(0, 0), *record->glyphRun);
}

void CEkQtGlyphMaskGenerator::drawGlyphBody(const Job&, GlyphContext* context, bool antialias,
                                            QPainter& painter)
{
    const QPainterPath& path = static_cast<QtGlyphContext*>(context)->path;
    if (!path.isEmpty())
        fillWhite(painter, path, antialias);
}

void CEkQtGlyphMaskGenerator::drawGlyphOutline(const Job& job, GlyphContext* context,
                                               int32_t index, bool antialias,
                                               QPainter& painter)
{
    auto* qtContext = static_cast<QtGlyphContext*>(context);
    if (index < 0 || size_t(index) >= job.strokeWidths.size() ||
        size_t(index) >= qtContext->strokePaths.size() || !qtContext->strokePaths[index])
        return;
    QPainterPath path = qtContext->strokePaths[index]->toQPainterPath();
    // A stroke's outline can overlap itself; under the odd-even rule an area covered twice would
    // become a hole.
    path.setFillRule(Qt::WindingFill);
    fillWhite(painter, path, antialias);
}

// A negative index selects the glyph's body, others the stroke of that number. With no path the
// texture is left untouched, not even cleared.
void CEkQtGlyphMaskGenerator::drawPathToTexture(const Job& job, GlyphContext* context,
                                                int32_t index, const SEkRectF& rect,
                                                CXraTexture* texture)
{
    auto* qtContext = static_cast<QtGlyphContext*>(context);
    const CEkGraphicsPath* path = nullptr;
    bool antialias = false;
    if (index < 0) {
        path = qtContext->graphicsPath.get();
        antialias = job.bodyAntialias;
    }
    else if (size_t(index) < qtContext->strokePaths.size() &&
             size_t(index) < job.strokeWidths.size()) {
        path = qtContext->strokePaths[index].get();
        antialias = job.strokeWidths[index].sharp;
    }
    if (!path || !job.pathRenderer || !renderContext())
        return;
    // The job's switch overrides both the body's and the stroke's own setting.
    antialias = antialias && !job.noAntialias;
    CEkMatrix4x4 projection;
    // Bottom and top are passed so that y runs down: for a rect from y 10 to 30, 10 lands on the
    // top edge.
    projection.ortho(rect.x, rect.right(), rect.bottom(), rect.y, -1.0f, 1.0f);
    const SXraSize size = texture->GetSize();
    job.pathRenderer->drawPath(texture, {0, 0, size.width, size.height},
                               renderContext()->GetClipSpaceCorrectionMatrix() * projection, 0,
                               EkPathDrawClear | EkPathDrawKeepBorder |
                                   (antialias ? EkPathDrawMultisample : 0),
                               path, CEkTransform(), SEkPathFill());
}

// The caller owns the new generator.
CEkGlyphMaskGenerator* EkCreateGlyphMaskGenerator(int32_t maxMaskSize)
{
    return new CEkQtGlyphMaskGenerator(maxMaskSize);
}
