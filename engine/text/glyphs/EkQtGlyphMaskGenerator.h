#pragma once

#include "engine/text/glyphs/EkGlyphMaskGenerator.h"

#include <QPainterPath>

// The glyph mask generator over the toolkit: outlines and colour glyph runs
// from a CEkQtTextLayout, drawn by QPainter or filled by the path renderer.
class CEkQtGlyphMaskGenerator : public CEkGlyphMaskGenerator {
public:
    struct QtGlyphContext : GlyphContext, CommonGlyphContext {
        QPainterPath path;
    };

    using CEkGlyphMaskGenerator::CEkGlyphMaskGenerator;

protected:
    GlyphContext* createGlyphContext(const SEkGlyphKey& key) override;
    void loadGlyphOutline(const Job& job, GlyphContext* context) override;
    void prepareGlyph(const Job& job, GlyphContext* context) override;
    CEkGraphicsPath* makeGraphicsPath(GlyphContext* context) override;
    void drawColorGlyph(const Job& job, GlyphContext* context, CEkPlatformImage& image) override;
    void drawGlyphBody(const Job& job, GlyphContext* context, bool antialias,
                       QPainter& painter) override;
    void drawGlyphOutline(const Job& job, GlyphContext* context, int32_t index, bool antialias,
                          QPainter& painter) override;
    void drawPathToTexture(const Job& job, GlyphContext* context, int32_t index,
                           const SEkRectF& rect, CXraTexture* texture) override;
};
