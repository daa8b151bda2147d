/*
 * Copies storyboard XML from a stream reader to a writer, letting a rewrite object replace
 * attributes element by element. The sticker rewrite rescales key times and puts a prefix before
 * resource paths, the prefix being of the form that EkMakeRelativeResourcePrefix builds.
 */
#include "engine/project/effects/EkStoryboardXmlRewrite.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"

#include <cmath>
#include <limits>

namespace {

void writeStartElement(const CEkXmlStreamReader& reader, const IEkStoryboardXmlRewrite& rewrite,
                       EkXmlAttributeList* replacements, CEkXmlStreamWriter& writer)
{
    const CEkXmlStreamAttributes attributes = reader.attributes();
    writer.writeStartElement(reader.qualifiedName().toString());
    replacements->clear();
    // A refusal and an empty list mean the same: the attributes are copied unchanged.
    if (!rewrite.rewrite(reader.name(), attributes, replacements) || replacements->empty()) {
        writer.writeAttributes(attributes);
        return;
    }
    // Kept attributes come first and replacements follow, so a replaced attribute moves to the end
    // and a replacement the element never had is added.
    for (const CEkXmlStreamAttribute& attribute : attributes) {
        bool replaced = false;
        for (const auto& replacement : *replacements)
            replaced = replaced || attribute.qualifiedName() == replacement.first;
        if (!replaced)
            writer.writeAttribute(attribute);
    }
    for (const auto& replacement : *replacements)
        writer.writeAttribute(replacement.first, replacement.second);
}

} // namespace

CEkString EkRewriteStoryboardXml(const CEkString& text, bool hasRootElement,
                                 const IEkStoryboardXmlRewrite& rewrite)
{
    CEkString output;
    CEkXmlStreamWriter writer(&output);
    // A fragment may have several top-level elements, which XML does not allow, so it is parsed
    // inside a temporary root.
    CEkXmlStreamReader reader(hasRootElement ? text
                                             : CEkString("<dummyRootElement>") + text +
                                                   CEkString("</dummyRootElement>"));
    // The wrapper is the only element at depth 0 of a fragment.
    const int skippedDepth = hasRootElement ? -1 : 0;
    int depth = 0;
    EkXmlAttributeList replacements;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartElement:
            // Compares the depth before the increment, and the end case compares it after the
            // decrement, so both tags of an element see the same number. The wrapper sees 0 twice
            // and is left out; with a real root the skipped depth is -1, which no element has.
            if (depth++ != skippedDepth)
                writeStartElement(reader, rewrite, &replacements, writer);
            break;
        case CEkXmlStreamReader::EndElement:
            if (--depth != skippedDepth)
                writer.writeEndElement();
            break;
        case CEkXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        default:
            break;
        }
    }
    return output;
}

CEkString EkMakeRelativeResourcePrefix(const CEkString& packageDirectory, const CEkString& root)
{
    // Skips the root and its slash, whether or not root ends in one. For root "/data/pkg" and
    // directory "/data/pkg/sticker/a" it skips 10 characters and the result is "../../sticker/a/".
    // The directory must lie under root, as this is not checked.
    const int skip = root.size() + (root.endsWith(CEkChar(u'/')) ? 0 : 1);
    CEkString relative = packageDirectory.mid(skip);
    if (!relative.endsWith(CEkChar(u'/')))
        relative += CEkChar(u'/');
    return CEkString("../../") + relative;
}

int32_t SEkStickerAnimationRewrite::scaledTime(int64_t time) const
{
    // The product is truncated before the offset is added: time 1001, ratio 0.5 and offset 200
    // give 500 + 200 = 700.
    const double scaled = std::trunc(double(time) * timeRatio) + double(timeOffset);
    // A NaN fails both comparisons below and would reach the cast, which is undefined for it as
    // for values out of range.
    if (std::isnan(scaled))
        return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    return int32_t(scaled < lowest ? lowest : scaled > highest ? highest : scaled);
}

bool SEkStickerAnimationRewrite::rewrite(const CEkStringRef& name,
                                         const CEkXmlStreamAttributes& attributes,
                                         EkXmlAttributeList* replacements) const
{
    // Without rescale, key elements fall through to the final return and keep their times.
    if (rescale && name == CEkLatin1String("key")) {
        const CEkStringRef time = attributes.value(CEkLatin1String("time"));
        if (time.isNull())
            return false;
        replacements->emplace_back(CEkString("time"),
                                   CEkString::number(scaledTime(time.toString().toLongLong())));
        return true;
    }
    if (name == CEkLatin1String("track")) {
        const CEkStringRef source = attributes.value(CEkLatin1String("source"));
        // An empty source stays empty; prefixed, it would name the folder.
        if (source.isEmpty())
            return false;
        replacements->emplace_back(CEkString("source"), resourcePrefix + source.toString());
        return true;
    }
    if (name == CEkLatin1String("param")) {
        // Here the name attribute says what the parameter is and the path sits in value, so value
        // is what gets replaced.
        const CEkStringRef param = attributes.value(CEkLatin1String("name"));
        if (param != CEkLatin1String("source") && param != CEkLatin1String("alphaChannelSource"))
            return false;
        replacements->emplace_back(CEkString("value"),
                                   resourcePrefix +
                                       attributes.value(CEkLatin1String("value")).toString());
        return true;
    }
    return false;
}
