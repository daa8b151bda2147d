#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CEkXmlStreamReader;
class CEkXmlStreamAttributes;

struct SEkCaptionGradientStop {
    SEkColor color;
    float position = 0.0f;
};

// One layer of a caption's look. Lengths are in the units of the owning
// description's refFontHeight; y offsets point up.
struct SEkCaptionRenderComponent {
    enum Kind : int32_t {
        Body = 0,
        Outline = 1,
        BodyAndOutline = 2,
        SolidBodyAndOutline = 3,
        // An outline that also covers the glyph's interior; made by the
        // split and the simple form, never read.
        SolidOutline = 4,
    };
    enum FillMode : int32_t { Color = 0, Gradient = 1, Image = 2, Mask = 3 };

    int32_t kind = Body;
    float outlineWidth = 0.0f; // outline kinds only; never negative
    int32_t fillMode = Color;
    SEkColor color{1.0f, 1.0f, 1.0f, 1.0f}; // read opaque: opacity is the transparency
    std::vector<SEkCaptionGradientStop> gradientColors;
    float gradientAngle = 90.0f; // degrees counter-clockwise from left-to-right
    // Image and mask file names; a glyph uses entry (serial mod count).
    std::vector<CEkString> images;
    std::vector<CEkString> masks;
    bool fixedColor = true; // false: the fill follows the caption's colour
    float blurRadius = 0.0f;
    bool useFastBlur = false;
    float innerOutlineWidth = 0.0f; // body only: a band inside the glyph edge
    float embossX = 0.0f;           // body only
    float embossY = 0.0f;
    float embossBlurRadius = 0.0f;
    // The emboss background of a body, or the outline colour of a solid body
    // and outline.
    SEkColor secondaryColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool fixedSecondaryColor = true;
    float transX = 0.0f;
    float transY = 0.0f;
    float opacity = 1.0f;

    bool hasOutline() const { return kind >= Outline && kind <= SolidOutline; }
    // Whether the two render alike, within the tolerances of each value.
    bool rendersAs(const SEkCaptionRenderComponent& other) const;
    // Every length multiplied by factor.
    void scale(float factor);
};

// The layered look of a caption: components drawn in order, the first
// lowest. Immutable once read; every derived form is a new object.
class CEkStoryboardCaptionComplexRender : public CEkRefCountedObjBase {
public:
    SEkColor baseColor{1.0f, 1.0f, 1.0f, 1.0f}; // the caption colour the layers were made for
    bool adjustColor = false;
    float refFontHeight = 0.0f; // the font size the lengths are given for; 0 as they stand
    std::vector<SEkCaptionRenderComponent> components;
    // How far the layers reach beyond a glyph's box; always finite.
    float horizontalMargin = 0.0f;
    float verticalMargin = 0.0f;

    int componentCount() const { return int(components.size()); }
    // Null for an index out of range.
    const SEkCaptionRenderComponent* componentAt(int index) const;
    void updateMargins();
    // baseColor within 0.001, the same adjustColor and components that
    // render alike; null never equals.
    bool isEqual(const CEkStoryboardCaptionComplexRender* other) const;

    // A new description with every length multiplied by factor; null for null.
    static CEkStoryboardCaptionComplexRender*
    scaled(const CEkStoryboardCaptionComplexRender* source, float factor);
    // A description whose solid body-and-outline layers are each a solid
    // outline in their secondary colour under a body: source with one more
    // reference when it has none, else a new one; null for null.
    static CEkStoryboardCaptionComplexRender*
    splitSolidBodyAndOutline(CEkStoryboardCaptionComplexRender* source);

protected:
    ~CEkStoryboardCaptionComplexRender() override = default;
};

// A plain caption look turned into layers.
struct SEkCaptionSimpleStyle {
    SEkColor textColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool drawOutline = false;
    float outlineWidth = 0.0f;
    SEkColor outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    CEkString patternImage;
};

// An outline layer (when drawn) under a body layer.
CEkStoryboardCaptionComplexRender* EkMakeSimpleComplexRender(const SEkCaptionSimpleStyle& style);

// Reads the "complexRender" element the reader stands on, up to its end;
// never fails: what cannot be read keeps its default.
CEkStoryboardCaptionComplexRender* EkParseComplexRender(CEkXmlStreamReader& reader);
// Fills a component from the attributes of a "layer" element.
void EkParseComplexRenderLayer(const CEkXmlStreamAttributes& attributes,
                               SEkCaptionRenderComponent& component);
// The first top-level "complexRender" element of an XML text, or null.
CEkStoryboardCaptionComplexRender* EkParseComplexRenderFromString(const CEkString& text);
