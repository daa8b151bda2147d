/*
 * Adapts the XML fragment of a caption animation to a concrete caption. EkRetimeAnimationFragment
 * first reads the apply mode through EkReadCharAnimationAttribute, then works out a scale and an
 * offset and hands EkRewriteCaptionDescription a rule that proposes attribute changes for each
 * element. EkSplitAnimationFragment is separate: it copies a fragment token by token into two
 * writers, parting tracks from the rest.
 */
#include "engine/project/captions/EkCaptionAnimation.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/project/captions/EkCaptionPackages.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include <algorithm>
#include <cmath>

namespace {

bool named(const CEkStringRef& name, const char* expected)
{
    return name == CEkLatin1String(expected);
}

// A non-empty integer attribute scaled by x, at least 1.
void scaleAtLeastOne(const CEkXmlStreamAttributes& attributes, const char* name, double x,
                     CEkStringHashMap* changes)
{
    // A missing or empty attribute is not added. The product is truncated, so 3 scaled by 0.2
    // gives 0 and is raised to 1.
    const CEkStringRef value = attributes.value(CEkLatin1String(name));
    if (!value.isEmpty())
        (*changes)[CEkString(name)] = CEkString::number(std::max(1, int(value.toInt() * x)));
}

} // namespace

CEkString EkRetimeAnimationFragment(int32_t assetType, const CEkString& fragment,
                                    const CEkString& prefix, const SEkAnimationTiming& timing,
                                    SEkCaptionRewriteReport* report, bool* charAnimation)
{
    // A loop is fitted to its period and starts at 0; the cases below replace this for in- and
    // out-animations.
    int32_t target = timing.period;
    int32_t offset = 0;
    if (assetType == EkCaptionInAnimationAsset) {
        target = timing.inDuration;
    }
    else if (assetType == EkCaptionOutAnimationAsset) {
        target = timing.outDuration;
        // Moves the keys so that the animation ends with the caption: a caption of 3000 with an
        // out duration of 500 gives 2500.
        offset = timing.duration - timing.outDuration;
    }
    // Needs its own pass, because the answer must be known before the first key is rewritten. A
    // fragment without "charAnimationDesc" yields an empty mode and so has its keys scaled.
    const bool scaleKeys =
        EkReadCharAnimationAttribute(fragment, "applyMode") != CEkString("single");
    // A package without a reference duration gives nothing to scale by: its
    // keys stay as authored.
    const bool usable = timing.referenceDuration > 0;
    const double x = usable ? double(target) / double(timing.referenceDuration) : 1.0;
    // An out-animation is rewritten even when x is 1, because its keys still need the offset. For
    // the others a scale that close to 1 changes nothing worth rewriting.
    const bool rescale =
        usable && (assetType == EkCaptionOutAnimationAsset || std::fabs(x - 1.0) > 0.00001);
    const bool keyScaling = scaleKeys && rescale;
    // Loops get no caption role, so the "out" that the next line yields for them is not used.
    const bool roles = assetType != EkCaptionAnimationAsset;
    const CEkString role(assetType == EkCaptionInAnimationAsset ? "in" : "out");
    *charAnimation = false;

    // Captures by reference, which is fine because the rule runs only during the rewrite call
    // below. What it puts into changes are the new attribute values of the current element.
    const auto rule = [&](const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                          CEkStringHashMap* changes) {
        if (named(name, "key")) {
            const CEkStringRef time = attributes.value(CEkLatin1String("time"));
            // Scaled first, then moved. With a reference of 1000, an out duration of 500 and a
            // caption of 3000, a key at 400 becomes 200 + 2500 = 2700.
            if (keyScaling && !time.isEmpty())
                (*changes)[CEkString("time")] = CEkString::number(int(time.toInt() * x) + offset);
        }
        else if (named(name, "track")) {
            const CEkStringRef source = attributes.value(CEkLatin1String("source"));
            if (!source.isEmpty())
                (*changes)[CEkString("source")] = prefix + source.toString();
            // Only tracks with glyph motion take the role and a scaled clip length; the file
            // prefix above applies to the others as well.
            if (roles && EkStringRefToBool(attributes.value(CEkLatin1String("hasGlyphMotion")))) {
                (*changes)[CEkString("captionRole")] = role;
                if (rescale)
                    scaleAtLeastOne(attributes, "clipDuration", x, changes);
            }
        }
        else if (named(name, "param")) {
            // The element's name attribute says what the parameter is, and the path itself sits in
            // its value attribute.
            const CEkStringRef param = attributes.value(CEkLatin1String("name"));
            if (named(param, "source") || named(param, "alphaChannelSource"))
                (*changes)[CEkString("value")] =
                    prefix + attributes.value(CEkLatin1String("value")).toString();
        }
        else if (named(name, "effect")) {
            const CEkStringRef effect = attributes.value(CEkLatin1String("name"));
            if (roles && (named(effect, "transform") || named(effect, "alphaPattern")))
                (*changes)[CEkString("captionRole")] = role;
        }
        else if (named(name, "charAnimationDesc")) {
            *charAnimation = true;
            if (roles)
                (*changes)[CEkString("captionRole")] = role;
            // The phase time follows the scale even in "single" mode, while the reference duration
            // below changes only together with the keys.
            if (rescale)
                scaleAtLeastOne(attributes, "phaseTime", x, changes);
            if (keyScaling)
                scaleAtLeastOne(attributes, "animationRefDuration", x, changes);
        }
    };
    return EkRewriteCaptionDescription(fragment, false, rule, report, true);
}

CEkString EkReadCharAnimationAttribute(const CEkString& fragment, const char* name)
{
    CEkString value;
    // Uses the rewriter purely as a reader: the rule proposes no changes and the returned text is
    // dropped. Each match overwrites the one before.
    const auto rule = [&](const CEkStringRef& element, const CEkXmlStreamAttributes& attributes,
                          CEkStringHashMap*) {
        if (named(element, "charAnimationDesc"))
            value = attributes.value(CEkLatin1String(name)).toString();
    };
    EkRewriteCaptionDescription(fragment, false, rule, nullptr);
    return value;
}

void EkSplitAnimationFragment(const CEkString& fragment, CEkString* outer, CEkString* inner)
{
    CEkXmlStreamWriter outerWriter(outer);
    CEkXmlStreamWriter innerWriter(inner);
    // A fragment may have several top-level elements, but an XML document needs exactly one root.
    // The wrapper supplies it, and its own tags are skipped below.
    CEkXmlStreamReader reader(CEkString("<dummyRootElement>") + fragment +
                              CEkString("</dummyRootElement>"));
    // Depth inside the track being moved out; 0 outside any.
    int trackDepth = 0;
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement && named(reader.name(), "dummyRootElement"))
            continue;
        if (token == CEkXmlStreamReader::EndElement && named(reader.name(), "dummyRootElement"))
            continue;
        // Counted before the writer is chosen, so the opening tag of a track already goes to
        // outer. Elements nested in a track count too, which keeps its children with it.
        if (token == CEkXmlStreamReader::StartElement &&
            (trackDepth > 0 || named(reader.name(), "track")))
            ++trackDepth;
        CEkXmlStreamWriter& writer = trackDepth > 0 ? outerWriter : innerWriter;
        switch (token) {
        case CEkXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            writer.writeAttributes(reader.attributes());
            break;
        case CEkXmlStreamReader::EndElement:
            writer.writeEndElement();
            // Lowered only after the end tag is written, so the closing tag also lands in outer.
            // For a track holding one key the depth runs 1, 2, 1, 0, and the next sibling goes to
            // inner.
            if (trackDepth > 0)
                --trackDepth;
            break;
        case CEkXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        case CEkXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        // Other tokens, such as the start and end of the document, are dropped, so the results
        // remain fragments.
        default:
            break;
        }
    }
}
