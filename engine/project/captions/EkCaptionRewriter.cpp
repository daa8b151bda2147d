/*
 * Copies caption XML token by token from a stream reader to a stream writer, changing attributes
 * or swapping a block on the way. EkRewriteCaptionDescription is the general loop: for each start
 * element a rule fills a map of attributes, and writeStartElement merges that map with the
 * element's own. The renderer and context rewrites at the end are just rules handed to this loop,
 * so they share its handling of comments and errors. Fragments have no single root, so they are
 * read inside a temporary wrapper element whose tags are left out of the output.
 */
#include "engine/project/captions/EkCaptionRewriter.h"

#include "engine/core/text/EkStringList.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/io/xml/EkXmlStreamWriter.h"

namespace {

const CEkLatin1String kWrapper("dummyRootElement");

// An XML document has exactly one root, so sibling elements or bare text can be read only inside a
// wrapper. The fragment must not bring its own XML declaration, which is legal only at the very
// start of a document. The tag spelled here has to match kWrapper, or the wrapper would end up in
// the output.
CEkString wrapFragment(const CEkString& fragment)
{
    return CEkString("<dummyRootElement>") + fragment + CEkString("</dummyRootElement>");
}

void writeStartElement(CEkXmlStreamWriter& writer, const CEkXmlStreamReader& reader,
                       const CEkStringHashMap& changes)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const CEkXmlStreamAttribute& attribute : reader.attributes()) {
        // An attribute that is about to be replaced is skipped here, because writing it twice
        // would make the element malformed. Changed attributes therefore move behind the copied
        // ones, in the map's own order.
        if (!changes.count(attribute.qualifiedName().toString()))
            writer.writeAttribute(attribute);
    }
    for (const auto& change : changes)
        writer.writeAttribute(change.first, change.second);
}

// The end of an element other than the fragment wrapper, or character data.
void copyEndOrCharacters(const CEkXmlStreamReader& reader, CEkXmlStreamWriter& writer)
{
    // The wrapper's start tag was not written, so its end tag must not be either, or the writer
    // would close an element too many. Tokens of other kinds, such as processing instructions,
    // fall through both tests and are dropped.
    if (reader.tokenType() == CEkXmlStreamReader::EndElement && reader.name() != kWrapper)
        writer.writeEndElement();
    else if (reader.tokenType() == CEkXmlStreamReader::Characters)
        writer.writeCharacters(reader.text().toString());
}

void noteComment(const CEkStringRef& text, SEkCaptionRewriteReport* report, bool captureMode)
{
    if (!report)
        return;
    // The markers match only with exactly one space on either side and nothing else in the
    // comment.
    const bool constraint = text == CEkLatin1String(" hasConstraint ");
    const bool karaoke = text == CEkLatin1String(" hasKaraoke ");
    // Flags are only ever raised, so a later comment does not undo an earlier marker, and a report
    // used for several rewrites accumulates them.
    report->hasConstraint = report->hasConstraint || constraint;
    report->hasKaraoke = report->hasKaraoke || karaoke;
    if (captureMode && !karaoke)
        report->karaokeMode = text.toString().trimmed();
}

} // namespace

CEkString EkRewriteCaptionDescription(const CEkString& description, bool wholeDocument,
                                      const EkCaptionElementRule& rule,
                                      SEkCaptionRewriteReport* report, bool captureKaraokeMode)
{
    CEkString output;
    CEkXmlStreamWriter writer(&output);
    CEkXmlStreamReader reader(wholeDocument ? description : wrapFragment(description));
    CEkStringHashMap changes;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartDocument:
            // A fragment's result gets no XML declaration, so it can be embedded in another
            // document.
            if (wholeDocument)
                writer.writeStartDocument();
            break;
        case CEkXmlStreamReader::EndDocument:
            if (wholeDocument)
                writer.writeEndDocument();
            break;
        case CEkXmlStreamReader::StartElement:
            if (reader.name() == kWrapper)
                break;
            // The map is reused for each element; without clearing, one element's attributes would
            // leak into the next.
            changes.clear();
            if (rule)
                rule(reader.name(), reader.attributes(), &changes);
            writeStartElement(writer, reader, changes);
            break;
        case CEkXmlStreamReader::Comment:
            noteComment(reader.text(), report, captureKaraokeMode);
            break;
        default:
            copyEndOrCharacters(reader, writer);
            break;
        }
    }
    // Whatever was written before the error is still returned, so a caller that needs a complete
    // result must pass a report and check wellFormed. The flag is only cleared here, so a reused
    // report keeps an earlier failure.
    if (report && reader.error() != CEkXmlStreamReader::ErrorNone)
        report->wellFormed = false;
    return output;
}

// Writes at the writer's current position, inside whatever element the caller has open. An empty
// fragment writes nothing, and a read error is not passed on to the caller.
void EkCopyXmlFragment(CEkXmlStreamWriter& writer, const CEkString& fragment)
{
    CEkXmlStreamReader reader(wrapFragment(fragment));
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartElement:
            if (reader.name() != kWrapper)
                writeStartElement(writer, reader, {});
            break;
        default:
            copyEndOrCharacters(reader, writer);
            break;
        }
    }
}

// The fragment goes in at most once: at the first complexRender, or else before the first closing
// textTrack tag. A description with neither is copied without it. Comments are lost here too, so
// markers have to be picked up by a rewrite with a report beforehand.
CEkString EkReplaceComplexRender(const CEkString& description, const CEkString& fragment)
{
    const CEkLatin1String complexRender("complexRender");
    CEkString output;
    CEkXmlStreamWriter writer(&output);
    CEkXmlStreamReader reader(description);
    bool replaced = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case CEkXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case CEkXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        case CEkXmlStreamReader::StartElement:
            if (reader.name() == complexRender) {
                // Reads on to the matching end tag, so the EndElement case does not see it and
                // close an element that was not opened. Further complexRender blocks are removed
                // without a replacement.
                reader.skipCurrentElement();
                if (!replaced)
                    EkCopyXmlFragment(writer, fragment);
                replaced = true;
                break;
            }
            writeStartElement(writer, reader, {});
            break;
        case CEkXmlStreamReader::EndElement:
            if (!replaced && reader.name() == CEkLatin1String("textTrack")) {
                EkCopyXmlFragment(writer, fragment);
                replaced = true;
            }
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

// With the prefix "p/", "a.png,,b.png" becomes "p/a.png,p/,p/b.png". Parts are not trimmed, and an
// empty list stays empty instead of turning into a bare prefix.
CEkString EkPrefixFileList(const CEkString& list, const CEkString& prefix)
{
    if (list.isEmpty())
        return list;
    CEkString result;
    const CEkStringList parts = list.split(CEkChar(u','), KeepEmptyParts);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += CEkChar(u',');
        result += prefix;
        result += parts.at(i);
    }
    return result;
}

// The directory must start with the root: only the root's length is used and the text is not
// compared. For "/data/pkg/abc", the root "/data/pkg" skips 9 + 1 characters and "/data/pkg/"
// skips 10; both give "abc/".
CEkString EkRelativePackageDir(const CEkString& directory, const CEkString& root)
{
    const int skip = root.size() + (root.endsWith(CEkChar(u'/')) ? 0 : 1);
    CEkString relative = directory.mid(skip);
    if (!relative.endsWith(CEkChar(u'/')))
        relative += CEkChar(u'/');
    return relative;
}

namespace {

// A non-empty attribute of the element set to f(value).
template <typename F>
void changeIfPresent(const CEkXmlStreamAttributes& attributes, const char* name,
                     CEkStringHashMap* changes, F f)
{
    // A missing attribute reads as empty, so it is not added to an element that lacks it.
    const CEkStringRef value = attributes.value(CEkLatin1String(name));
    if (!value.isEmpty())
        (*changes)[CEkString(name)] = f(value.toString());
}

} // namespace

CEkString EkRewriteRendererFragment(const CEkString& fragment, const CEkString& prefix,
                                    int32_t referenceFontHeight, SEkCaptionRewriteReport* report)
{
    const auto rule = [&](const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                          CEkStringHashMap* changes) {
        if (!prefix.isEmpty() && name == CEkLatin1String("layer")) {
            const auto prefixed = [&](const CEkString& list) {
                return EkPrefixFileList(list, prefix);
            };
            changeIfPresent(attributes, "images", changes, prefixed);
            changeIfPresent(attributes, "masks", changes, prefixed);
        }
        else if (referenceFontHeight > 0 && name == CEkLatin1String("complexRender")) {
            (*changes)[CEkString("refFontHeight")] =
                CEkString::number(double(referenceFontHeight), 'g', 6);
        }
    };
    return EkRewriteCaptionDescription(fragment, false, rule, report);
}

CEkString EkRewriteContextDescription(const CEkString& description, const CEkString& prefix,
                                      const CEkStringHashMap& textTrackAttributes,
                                      SEkCaptionRewriteReport* report)
{
    const auto prefixed = [&](const CEkString& value) { return prefix + value; };
    const auto rule = [&](const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                          CEkStringHashMap* changes) {
        if (name == CEkLatin1String("param")) {
            const CEkStringRef param = attributes.value(CEkLatin1String("name"));
            if (param == CEkLatin1String("source") ||
                param == CEkLatin1String("alphaChannelSource"))
                (*changes)[CEkString("value")] =
                    prefixed(attributes.value(CEkLatin1String("value")).toString());
        }
        else if (name == CEkLatin1String("track")) {
            changeIfPresent(attributes, "source", changes, prefixed);
        }
        else if (name == CEkLatin1String("textTrack")) {
            *changes = textTrackAttributes;
            // This has to follow the assignment, which replaces the whole map. The list is read
            // from the element itself, so when it is not empty it wins over a glyphBGImages entry
            // among the caller's attributes.
            changeIfPresent(attributes, "glyphBGImages", changes,
                            [&](const CEkString& list) { return EkPrefixFileList(list, prefix); });
        }
    };
    return EkRewriteCaptionDescription(description, true, rule, report);
}
