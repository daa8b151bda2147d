// Reading caption looks from "complexRender" elements. Descriptions come
// from downloaded packages: every number read is finite, and nothing in the
// text makes the reader recurse.
#include "engine/core/text/EkStringToBool.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/text/EkComplexRenderColorConversion.h"
#include "engine/text/EkStoryboardCaptionComplexRender.h"

#include <algorithm>
#include <cmath>

namespace {

using Component = SEkCaptionRenderComponent;

// An attribute's value; empty values count as absent.
class CAttributeReader {
public:
    explicit CAttributeReader(const CEkXmlStreamAttributes& attributes) : m_attributes(attributes)
    {
    }

    bool has(const char* name) const { return !value(name).isEmpty(); }
    CEkStringRef value(const char* name) const { return m_attributes.value(CEkLatin1String(name)); }

    void readFloat(const char* name, float* out) const
    {
        // An absent attribute leaves the caller's default in place, while a present one whose
        // number is infinite or NaN stores 0 instead of that default.
        if (!has(name))
            return;
        const float number = value(name).toFloat();
        *out = std::isfinite(number) ? number : 0.0f;
    }
    void readLength(const char* name, float* out) const
    {
        // The lower limit also applies to the value already in *out when the attribute is absent;
        // "-3" ends up as 0.
        readFloat(name, out);
        *out = std::max(*out, 0.0f);
    }
    void readBool(const char* name, bool* out) const
    {
        if (has(name))
            *out = EkStringRefToBool(value(name));
    }
    void readColor(const char* name, SEkColor* out) const
    {
        // The present colour doubles as the fallback, so the default survives while no conversion
        // is installed.
        if (has(name))
            *out = EkComplexRenderColor(value(name), *out);
    }
    // Layer colours are opaque: a layer's transparency is its opacity.
    void readOpaqueColor(const char* name, SEkColor* out) const
    {
        readColor(name, out);
        // Set even when the attribute is absent, so a default colour becomes opaque too.
        out->alpha = 1.0f;
    }
    void readNames(const char* name, std::vector<CEkString>* out) const
    {
        if (!has(name))
            return;
        // Names are added behind those already in the list, and no spaces are trimmed here.
        for (const CEkStringRef& part : value(name).split(CEkChar(u',')))
            out->push_back(part.toString());
    }
    // Keeps *out when the value is absent or not among the keywords.
    template <size_t count>
    void readKeyword(const char* name, const char* const (&keywords)[count],
                     const int32_t (&values)[count], int32_t* out) const
    {
        // The two arrays run in parallel, and both deduce the same count, so lists of different
        // lengths do not compile. An absent attribute gives an empty text, which matches none of
        // the keywords.
        const CEkStringRef text = value(name);
        for (size_t i = 0; i < count; ++i) {
            if (text == CEkString(keywords[i]))
                *out = values[i];
        }
    }

private:
    // Held by reference: the attributes object must outlive the reader, which is why
    // EkParseComplexRender keeps it in a local variable.
    const CEkXmlStreamAttributes& m_attributes;
};

// "colour|position|colour|position...": a trailing odd part is ignored.
void readGradient(const CAttributeReader& attributes, Component& component)
{
    // Without the attribute the gradient runs from black at 0 to white at 1. A present value with
    // fewer than two parts adds no stop and does not bring that pair back.
    if (!attributes.has("gradientColors")) {
        component.gradientColors.push_back({SEkColor{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f});
        component.gradientColors.push_back({SEkColor{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f});
    }
    else {
        const std::vector<CEkStringRef> parts =
            attributes.value("gradientColors").split(CEkChar(u'|'));
        // Five parts give stops from parts 0 and 1 and from 2 and 3; at i = 4 the test 5 < 5 fails
        // and the last part is dropped. Stops keep the order of the text, and positions are not
        // limited to 0..1.
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            SEkCaptionGradientStop stop;
            stop.color = EkComplexRenderColor(parts[i], SEkColor{});
            stop.color.alpha = 1.0f;
            const float position = parts[i + 1].toFloat();
            stop.position = std::isfinite(position) ? position : 0.0f;
            component.gradientColors.push_back(stop);
        }
    }
    attributes.readFloat("gradientAngle", &component.gradientAngle);
}

} // namespace

// Fills a component that already holds its defaults. The kind is read first, then the fill mode,
// because those two decide which of the remaining attributes are looked at; an attribute that does
// not apply to them is ignored even when present.
void EkParseComplexRenderLayer(const CEkXmlStreamAttributes& xmlAttributes, Component& component)
{
    const CAttributeReader attributes(xmlAttributes);
    static const char* const kinds[] = {"body", "solidBodyAndOutline", "bodyAndOutline", "outline"};
    attributes.readKeyword("component", kinds,
                           {Component::Body, Component::SolidBodyAndOutline,
                            Component::BodyAndOutline, Component::Outline},
                           &component.kind);
    const bool solid = component.kind == Component::SolidBodyAndOutline;
    if (component.hasOutline())
        attributes.readLength("outlineWidth", &component.outlineWidth);

    // A solid layer ignores the fillMode attribute; further down it also gets zero blur and full
    // opacity whatever the text says.
    if (solid) {
        component.fillMode = Component::Color;
    }
    else {
        static const char* const modes[] = {"color", "gradient", "image", "mask"};
        attributes.readKeyword(
            "fillMode", modes,
            {Component::Color, Component::Gradient, Component::Image, Component::Mask},
            &component.fillMode);
    }
    const int32_t fill = component.fillMode;
    // A mask fill needs both its colour here and its mask names below.
    if (fill == Component::Color || fill == Component::Mask)
        attributes.readOpaqueColor("color", &component.color);
    if (fill == Component::Gradient)
        readGradient(attributes, component);
    if (fill == Component::Image)
        attributes.readNames("images", &component.images);
    if (fill == Component::Mask)
        attributes.readNames("masks", &component.masks);
    if (fill != Component::Image)
        attributes.readBool("fixedColor", &component.fixedColor);

    // The secondary colour is read for a solid layer, or for a body whose emboss offset is not
    // zero.
    bool readsSecondary = solid;
    if (solid) {
        component.blurRadius = 0.0f;
    }
    else {
        attributes.readLength("blurRadius", &component.blurRadius);
        attributes.readBool("useFastBlur", &component.useFastBlur);
    }
    if (component.kind == Component::Body) {
        // readLength turns negative and non-finite widths into 0, so the exact comparison below is
        // enough: a width of "-2" counts as no inner outline and lets the emboss be read.
        attributes.readLength("innerOutlineWidth", &component.innerOutlineWidth);
        // An inner outline and an emboss exclude each other.
        if (component.innerOutlineWidth == 0.0f) {
            attributes.readFloat("embossX", &component.embossX);
            attributes.readFloat("embossY", &component.embossY);
            // One non-zero offset is enough: embossX 0 with embossY 2 reads the emboss blur and
            // the secondary colour.
            if (component.embossX != 0.0f || component.embossY != 0.0f) {
                attributes.readFloat("embossBlurRadius", &component.embossBlurRadius);
                readsSecondary = true;
            }
        }
    }
    if (readsSecondary) {
        attributes.readOpaqueColor("secondaryColor", &component.secondaryColor);
        attributes.readBool("fixedSecondaryColor", &component.fixedSecondaryColor);
    }
    attributes.readFloat("transX", &component.transX);
    attributes.readFloat("transY", &component.transY);
    if (solid) {
        component.opacity = 1.0f;
    }
    else {
        attributes.readFloat("opacity", &component.opacity);
        // Clamping would let a NaN through, so this relies on readFloat having replaced it; "1.5"
        // becomes 1.
        component.opacity = std::clamp(component.opacity, 0.0f, 1.0f);
    }
}

// Expects the reader to stand on the start tag of the block, whose attributes must be taken before
// the first readNext. The caller owns the returned object. Text that ends early still yields an
// object, holding the layers read so far.
CEkStoryboardCaptionComplexRender* EkParseComplexRender(CEkXmlStreamReader& reader)
{
    auto* render = new CEkStoryboardCaptionComplexRender();
    {
        const CEkXmlStreamAttributes xmlAttributes = reader.attributes();
        const CAttributeReader attributes(xmlAttributes);
        attributes.readColor("baseColor", &render->baseColor);
        attributes.readBool("adjustColor", &render->adjustColor);
        attributes.readFloat("refFontHeight", &render->refFontHeight);
    }
    // A layer inside a layer is one more layer; anything else is skipped whole.
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        // Layers are appended in the order of their start tags, so a layer B inside a layer A
        // gives A, then B, without tracking depth. A nested complexRender is skipped together with
        // its end tag, so the end tag that stops the loop belongs to the outer block.
        if (token == CEkXmlStreamReader::StartElement) {
            if (reader.name() == CEkString("layer")) {
                render->components.emplace_back();
                EkParseComplexRenderLayer(reader.attributes(), render->components.back());
            }
            else {
                reader.skipCurrentElement();
            }
        }
        else if (token == CEkXmlStreamReader::EndElement &&
                 reader.name() == CEkString("complexRender")) {
            break;
        }
    }
    // Runs once, after the block's own values and its last layer are in place.
    render->updateMargins();
    return render;
}

CEkStoryboardCaptionComplexRender* EkParseComplexRenderFromString(const CEkString& text)
{
    CEkXmlStreamReader reader(text);
    // Only the outermost element is examined: if it has another name it is skipped with all its
    // content, so a block nested inside it is not found and the result is null. The caller owns a
    // returned object.
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (reader.name() == CEkString("complexRender"))
            return EkParseComplexRender(reader);
        reader.skipCurrentElement();
    }
    return nullptr;
}
