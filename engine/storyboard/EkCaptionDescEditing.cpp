#include "engine/storyboard/EkCaptionDescEditing.h"

#include "engine/io/image/EkFont.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

namespace {

CEkString number(float value)
{
    return CEkString::number(double(value), 'g', 6);
}

// The value of one attribute of the "textTrack" start tag; null when the
// tag or the attribute is absent.
CEkString textTrackAttribute(const CEkString& description, const char* name)
{
    const CEkString tag = EkExtractXmlTag(description, CEkString("textTrack"));
    if (tag.isEmpty())
        return CEkString();
    CEkXmlStreamReader reader(tag);
    while (!reader.atEnd()) {
        if (reader.readNext() == CEkXmlStreamReader::StartElement)
            return reader.attributes().value(CEkLatin1String(name)).toString();
    }
    return CEkString();
}

SEkColor colorOr(const CEkString& text, const SEkColor& fallback)
{
    return text.isEmpty() ? fallback : EkStringToColor(text);
}

// The present attributes among the wanted names of the "textTrack" tag.
CEkStringHashMap presentAttributes(const CEkString& description,
                                   std::initializer_list<const char*> names)
{
    CEkStringHashSet wanted;
    for (const char* name : names)
        wanted.insert(CEkString(name));
    return EkParseXmlAttributes(EkExtractXmlTag(description, CEkString("textTrack")), wanted);
}

template <class T, class Convert>
void fillFrom(const CEkStringHashMap& present, const char* name, T* out, const T& fallback,
              Convert convert)
{
    if (!out)
        return;
    const auto it = present.find(CEkString(name));
    *out = it == present.end() ? fallback : convert(it->second);
}

float toFloat(const CEkString& text)
{
    return text.toFloat();
}

SEkColor toColor(const CEkString& text)
{
    return EkStringToColor(text);
}

bool toBool(const CEkString& text)
{
    return EkStringToBool(text);
}

} // namespace

void EkCaptionDescFindTextTrack(const CEkString& description, CEkString& before, CEkString& tag,
                                CEkString& after)
{
    const int start = description.indexOf(CEkLatin1String("<textTrack"));
    const int end = start < 0 ? -1 : description.indexOf(CEkChar(u'>'), start);
    if (end < 0) {
        before = description;
        return;
    }
    before = description.left(start);
    tag = description.mid(start, end + 1 - start);
    after = description.mid(end + 1);
}

CEkString EkReplaceTagAttribute(const CEkString& tag, const CEkString& name, const CEkString& value)
{
    CEkStringHashMap attributes;
    attributes.emplace(name, value);
    return EkReplaceTagAttributes(tag, attributes);
}

CEkString EkReplaceTagAttributes(const CEkString& tag, const CEkStringHashMap& attributes)
{
    if (attributes.empty())
        return tag;
    CEkXmlStreamReader reader(tag);
    while (!reader.atEnd() && reader.readNext() != CEkXmlStreamReader::StartElement) {
    }
    if (reader.tokenType() != CEkXmlStreamReader::StartElement)
        return tag;
    CEkString result;
    {
        CEkXmlStreamWriter writer(&result);
        writer.writeStartElement(reader.qualifiedName().toString());
        for (const CEkXmlStreamAttribute& attribute : reader.attributes()) {
            if (attributes.find(attribute.qualifiedName().toString()) == attributes.end())
                writer.writeAttribute(attribute);
        }
        for (const auto& entry : attributes)
            writer.writeAttribute(entry.first, entry.second);
        writer.writeEndElement();
    }
    // The writer ends an element without content as "/>": an opening tag
    // must stay an opening tag.
    if (!tag.endsWith(CEkLatin1String("/>"))) {
        result.chop(2);
        result += CEkChar(u'>');
    }
    return result;
}

CEkString EkCaptionDescSetTextTrackAttributes(const CEkString& description,
                                              const CEkStringHashMap& attributes)
{
    if (attributes.empty())
        return description;
    CEkString before, tag, after;
    EkCaptionDescFindTextTrack(description, before, tag, after);
    if (tag.isEmpty())
        return description;
    return before + EkReplaceTagAttributes(tag, attributes) + after;
}

CEkString EkCaptionDescSetTextTrackAttribute(const CEkString& description, const CEkString& name,
                                             const CEkString& value)
{
    CEkStringHashMap attributes;
    attributes.emplace(name, value);
    return EkCaptionDescSetTextTrackAttributes(description, attributes);
}

CEkString EkCaptionDescExtractComplexRender(const CEkString& description)
{
    const int start = description.indexOf(CEkLatin1String("<complexRender"));
    if (start < 0)
        return CEkString();
    const CEkLatin1String endTag("</complexRender>");
    const int end = description.indexOf(endTag, start);
    if (end < 0)
        return CEkString();
    return description.mid(start, end + endTag.size() - start);
}

CEkString EkCaptionDescGetSource(const CEkString& description)
{
    return textTrackAttribute(description, "source");
}

SEkColor EkCaptionDescGetTextColor(const CEkString& description)
{
    return colorOr(textTrackAttribute(description, "color"), {1.0f, 1.0f, 1.0f, 1.0f});
}

SEkColor EkCaptionDescGetSecondaryColor(const CEkString& description)
{
    return colorOr(textTrackAttribute(description, "secondaryColor"), {0.0f, 0.0f, 1.0f, 1.0f});
}

SEkColor EkCaptionDescGetBackgroundColor(const CEkString& description)
{
    return colorOr(textTrackAttribute(description, "backgroundColor"), {0.0f, 0.0f, 0.0f, 0.0f});
}

float EkCaptionDescGetBackgroundRadius(const CEkString& description)
{
    const CEkString radius = textTrackAttribute(description, "backgroundRadius");
    return radius.isEmpty() ? 10.0f : radius.toFloat();
}

float EkCaptionDescGetLetterSpacing(const CEkString& description)
{
    const CEkString spacing = textTrackAttribute(description, "letterSpacing");
    if (!spacing.isEmpty())
        return spacing.toFloat();
    const CEkString type = textTrackAttribute(description, "letterSpacingType");
    if (type.isEmpty() || type == CEkString("percentage"))
        return 100.0f;
    return 0.0f;
}

void EkCaptionDescGetOutline(const CEkString& description, bool* draw, SEkColor* color,
                             float* width)
{
    const CEkStringHashMap present =
        presentAttributes(description, {"drawOutline", "outlineColor", "outlineWidth"});
    fillFrom(present, "drawOutline", draw, false, toBool);
    fillFrom(present, "outlineColor", color, SEkColor{0.0f, 0.0f, 0.0f, 1.0f}, toColor);
    fillFrom(present, "outlineWidth", width, 2.0f, toFloat);
}

void EkCaptionDescGetShadow(const CEkString& description, bool* draw, SEkColor* color,
                            float* offsetX, float* offsetY, float* feather)
{
    const CEkStringHashMap present =
        presentAttributes(description, {"drawShadow", "shadowColor", "shadowOffsetX",
                                        "shadowOffsetY", "shadowFeather"});
    fillFrom(present, "drawShadow", draw, false, toBool);
    fillFrom(present, "shadowColor", color, SEkColor{0.5f, 0.5f, 0.5f, 0.5f}, toColor);
    fillFrom(present, "shadowOffsetX", offsetX, 10.0f, toFloat);
    fillFrom(present, "shadowOffsetY", offsetY, -10.0f, toFloat);
    fillFrom(present, "shadowFeather", feather, 5.0f, toFloat);
}

CEkString EkCaptionDescSetSource(const CEkString& description, const CEkString& text)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("source"), text);
}

CEkString EkCaptionDescSetFontFamily(const CEkString& description, const CEkString& family)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("fontFamily"), family);
}

CEkString EkCaptionDescSetHeight(const CEkString& description, float height)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("height"), number(height));
}

CEkString EkCaptionDescSetWeight(const CEkString& description, int weight)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("weight"),
                                              CEkString::number(EkQtWeightToCssWeight(weight)));
}

CEkString EkCaptionDescSetItalic(const CEkString& description, bool italic)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("italic"),
                                              CEkString(italic ? "1" : "0"));
}

CEkString EkCaptionDescSetColor(const CEkString& description, const SEkColor& color)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("color"),
                                              EkColorToString(color));
}

CEkString EkCaptionDescSetBackgroundColor(const CEkString& description, const SEkColor& color)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("backgroundColor"),
                                              EkColorToString(color));
}

CEkString EkCaptionDescSetBackgroundRadius(const CEkString& description, float radius)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("backgroundRadius"),
                                              number(radius));
}

CEkString EkCaptionDescSetLetterSpacing(const CEkString& description, float spacing)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("letterSpacing"),
                                              number(spacing));
}

CEkString EkCaptionDescSetLetterSpacingType(const CEkString& description, int type)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("letterSpacingType"),
                                              EkLetterSpacingTypeToString(type));
}

CEkString EkCaptionDescSetLineSpacing(const CEkString& description, float spacing)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("lineSpacing"),
                                              number(spacing));
}

CEkString EkCaptionDescSetTextAlign(const CEkString& description, int align)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("textAlign"),
                                              EkTextAlignToString(align));
}

CEkString EkCaptionDescSetInnerTextAlign(const CEkString& description, int align)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("innerTextAlign"),
                                              EkTextAlignToString(align));
}

CEkString EkCaptionDescSetPaddingFontSizeRatio(const CEkString& description, float ratio)
{
    return EkCaptionDescSetTextTrackAttribute(description, CEkString("paddingFontSizeRatio"),
                                              number(ratio));
}

CEkString EkCaptionDescSetOutline(const CEkString& description, bool draw, const SEkColor& color,
                                  float width)
{
    CEkStringHashMap attributes;
    attributes.emplace(CEkString("drawOutline"), CEkString(draw ? "1" : "0"));
    attributes.emplace(CEkString("outlineColor"), EkColorToString(color));
    attributes.emplace(CEkString("outlineWidth"), number(width));
    return EkCaptionDescSetTextTrackAttributes(description, attributes);
}

CEkString EkCaptionDescSetShadow(const CEkString& description, bool draw, const SEkColor& color,
                                 float offsetX, float offsetY, float feather)
{
    CEkStringHashMap attributes;
    attributes.emplace(CEkString("drawShadow"), CEkString(draw ? "1" : "0"));
    attributes.emplace(CEkString("shadowColor"), EkColorToString(color));
    attributes.emplace(CEkString("shadowOffsetX"), number(offsetX));
    attributes.emplace(CEkString("shadowOffsetY"), number(offsetY));
    attributes.emplace(CEkString("shadowFeather"), number(feather));
    return EkCaptionDescSetTextTrackAttributes(description, attributes);
}

CEkString EkTextAlignToString(int align)
{
    static const char* const keywords[] = {"left", "center", "right", "top", "bottom", "vcenter"};
    return CEkString(align >= 0 && align < 6 ? keywords[align] : "left");
}

CEkString EkLetterSpacingTypeToString(int type)
{
    return CEkString(type == 0 ? "percentage" : "absolute");
}
