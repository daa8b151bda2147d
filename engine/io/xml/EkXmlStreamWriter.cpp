/*
 * Appends XML markup to a target string while tracking which elements and namespace prefixes are
 * open. A start tag is left without its ">" so that attributes can follow; the next content call
 * closes it, or writeEndElement() turns it into "/>". Names, prefixes and URIs live in one growing
 * store and are referred to by offset. Ending an element cuts the store and the declaration list
 * back to where they stood before it, so elements must end in reverse order of their start.
 */
#include "engine/io/xml/EkXmlStreamWriter.h"

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <string>
#include <vector>

namespace {

const char kWriterXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

// A piece of the writer's string storage.
struct SPiece {
    int pos = 0;
    int len = 0;
};

struct SDeclaration {
    SPiece prefix;
    SPiece uri;
};

// The name is kept for the end tag. The two numbers are the sizes of the store and of the
// declaration list before the element, to which popTag() returns them.
struct STag {
    SPiece name;
    SDeclaration declaration;
    int storeLength;
    int declarationCount;
};

} // namespace

struct CEkXmlStreamWriter::Private {
    CEkString* target;
    bool inStartTag = false;
    CEkString store;
    std::vector<STag> tags;
    std::vector<SDeclaration> declarations;
    // Starts at 1 because declaration 0 is the built-in "xml" prefix, which is never written out.
    int firstUnwritten = 1;
    int prefixCounter = 0;

    explicit Private(CEkString* t) : target(t)
    {
        declarations.push_back({add(CEkString("xml")), add(CEkString(kWriterXmlNamespace))});
    }

    SPiece add(const CEkStringRef& s)
    {
        SPiece piece{store.size(), s.size()};
        store.append(s);
        return piece;
    }
    SPiece add(const CEkString& s) { return add(CEkStringRef(&s)); }
    CEkStringRef ref(SPiece p) const { return CEkStringRef(&store, p.pos, p.len); }
    // Markup goes in as UTF-16 literals: no widening per call.
    template <int N>
    void write(const char16_t (&markup)[N])
    {
        // N counts the literal's terminating zero, so 2 means a single character, and N - 1 units
        // are appended otherwise.
        if (N == 2)
            target->append(CEkChar(markup[0]));
        else
            target->append(reinterpret_cast<const CEkChar*>(markup), N - 1);
    }
    void write(SPiece p) { target->append(ref(p)); }

    // Has to run before content is written, or the content would land inside the tag. It also
    // marks the declarations made so far as written, so that a child element does not repeat them.
    void closeStartTag()
    {
        if (!inStartTag)
            return;
        write(u">");
        inStartTag = false;
        firstUnwritten = int(declarations.size());
    }

    void writeDeclaration(const SDeclaration& declaration)
    {
        if (declaration.prefix.len) {
            write(u" xmlns:");
            write(declaration.prefix);
            write(u"=\"");
        }
        else {
            write(u" xmlns=\"");
        }
        write(declaration.uri);
        write(u"\"");
    }

    // Escapes into the target, runs of plain text in one piece; attribute
    // values also keep their line breaks and tabs as character references.
    void writeEscaped(const CEkChar* s, int n, bool attribute)
    {
        // Marks the start of plain text not yet copied. For "a<b" the '<' at 1 flushes "a",
        // appends "&lt;" and sets run to 2; the tail "b" follows after the loop. A character
        // without a replacement simply stays in the run.
        int run = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t* replacement;
            switch (s[i].unicode()) {
            case '<':
                replacement = u"&lt;";
                break;
            case '>':
                replacement = u"&gt;";
                break;
            case '&':
                replacement = u"&amp;";
                break;
            case '"':
                replacement = u"&quot;";
                break;
            case '\n':
                // A parser turns a literal line break or tab in an attribute value into a space,
                // so only a character reference brings it back unchanged.
                replacement = attribute ? u"&#10;" : nullptr;
                break;
            case '\r':
                replacement = attribute ? u"&#13;" : nullptr;
                break;
            case '\t':
                replacement = attribute ? u"&#9;" : nullptr;
                break;
            default:
                continue;
            }
            if (!replacement)
                continue;
            if (i > run)
                target->append(s + run, i - run);
            target->append(reinterpret_cast<const CEkChar*>(replacement),
                           int(std::char_traits<char16_t>::length(replacement)));
            run = i + 1;
        }
        if (n > run)
            target->append(s + run, n - run);
    }

    void popTag(const STag& tag)
    {
        store.truncate(tag.storeLength);
        declarations.resize(size_t(tag.declarationCount));
        firstUnwritten = tag.declarationCount;
        tags.pop_back();
    }

    // The prefix bound to a namespace URI, declared on the spot when there is
    // none; a default namespace never serves an attribute.
    SPiece prefixFor(const CEkStringRef& uri)
    {
        // The "xml" entry takes part in the search, so attributes of the XML namespace come out as
        // xml:lang, for instance, without a declaration.
        for (size_t i = declarations.size(); i-- > 0;) {
            const SDeclaration& d = declarations[i];
            if (d.prefix.len && ref(d.uri) == uri)
                return d.prefix;
        }
        if (uri.isEmpty())
            return SPiece();
        // The counter is not wound back when elements end, so a later new URI gets "n2" even if
        // "n1" is out of scope. The loop below steps over a number whose prefix is still declared.
        int number = ++prefixCounter;
        CEkString prefix;
        for (;;) {
            prefix = CEkString("n");
            prefix.append(CEkString::number(number));
            bool used = false;
            for (const SDeclaration& d : declarations)
                used = used || ref(d.prefix) == prefix;
            if (!used)
                break;
            ++number;
        }
        SDeclaration declaration{add(prefix), add(uri)};
        declarations.push_back(declaration);
        writeDeclaration(declaration);
        return declaration.prefix;
    }
};

CEkXmlStreamWriter::CEkXmlStreamWriter(CEkString* target) : d(new Private(target)) {}

CEkXmlStreamWriter::~CEkXmlStreamWriter()
{
    delete d;
}

void CEkXmlStreamWriter::writeStartDocument()
{
    d->closeStartTag();
    d->write(u"<?xml version=\"1.0\"?>");
}

void CEkXmlStreamWriter::writeStartElement(const CEkString& qualifiedName)
{
    d->closeStartTag();
    STag tag;
    // Both sizes are taken before the name is added, so popTag() also removes the name and
    // whatever prefixFor() stores for this element's attributes.
    tag.storeLength = d->store.size();
    tag.declarationCount = d->firstUnwritten;
    tag.name = d->add(qualifiedName);
    d->tags.push_back(tag);
    d->write(u"<");
    d->target->append(qualifiedName);
    d->inStartTag = true;
    for (size_t i = size_t(d->firstUnwritten); i < d->declarations.size(); ++i)
        d->writeDeclaration(d->declarations[i]);
}

// Belongs between writeStartElement() and the next content call, while the tag is still open. The
// name is written as given, with no prefix lookup.
void CEkXmlStreamWriter::writeAttribute(const CEkString& qualifiedName, const CEkString& value)
{
    d->write(u" ");
    d->target->append(qualifiedName);
    d->write(u"=\"");
    d->writeEscaped(value.unicode(), value.size(), true);
    d->write(u"\"");
}

void CEkXmlStreamWriter::writeAttribute(const CEkXmlStreamAttribute& attribute)
{
    const CEkStringRef value = attribute.value();
    if (attribute.namespaceUri().isEmpty()) {
        d->write(u" ");
        d->target->append(attribute.qualifiedName());
    }
    else {
        // Must come before the attribute's own space and name, since it may write a declaration
        // into the tag: a new URI "u" gives xmlns:n1="u" and then n1:href="...". The prefix the
        // attribute had in its source is not used.
        const SPiece prefix = d->prefixFor(attribute.namespaceUri());
        d->write(u" ");
        d->write(prefix);
        d->write(u":");
        d->target->append(attribute.name());
    }
    d->write(u"=\"");
    d->writeEscaped(value.unicode(), value.size(), true);
    d->write(u"\"");
}

void CEkXmlStreamWriter::writeAttributes(const CEkXmlStreamAttributes& attributes)
{
    for (const CEkXmlStreamAttribute& attribute : attributes)
        writeAttribute(attribute);
}

void CEkXmlStreamWriter::writeCharacters(const CEkString& text)
{
    // Even an empty text closes the start tag, so the element then ends with a full end tag
    // instead of "/>".
    d->closeStartTag();
    d->writeEscaped(text.unicode(), text.size(), false);
}

void CEkXmlStreamWriter::writeComment(const CEkString& text)
{
    d->closeStartTag();
    d->write(u"<!--");
    d->target->append(text);
    d->write(u"-->");
}

void CEkXmlStreamWriter::writeEndElement()
{
    if (d->tags.empty())
        return;
    const STag tag = d->tags.back();
    if (d->inStartTag) {
        // No content: the element ends as "/>".
        d->write(u"/>");
        d->inStartTag = false;
        d->popTag(tag);
        return;
    }
    d->write(u"</");
    if (tag.declaration.prefix.len) {
        d->write(tag.declaration.prefix);
        d->write(u":");
    }
    d->write(tag.name);
    d->write(u">");
    // Comes last because it cuts the name just written out of the store.
    d->popTag(tag);
}

void CEkXmlStreamWriter::writeEndDocument()
{
    // Ends the open elements from the innermost outwards; one whose start tag is still open
    // becomes "/>".
    while (!d->tags.empty())
        writeEndElement();
    d->write(u"\n");
}
