/*
 * Turns start tags, end tags, comments, CDATA sections, processing instructions and the XML
 * declaration into reader tokens, one per call. The token parsers consume input through peek(),
 * next() and skip(), collect names and values in m_text, and publish them as offset-and-length
 * spans along with m_type. A start tag pushes an entry on m_tags, its name and URI on m_tagStore
 * and its declarations on m_namespaces; the matching end tag cuts all three back to their former
 * sizes. A false return means the token was not completed, because of an error or because input
 * ended too early.
 */
#include "engine/io/xml/EkXmlStreamReaderPrivate.h"

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkTextDecoder.h"
#include "engine/io/xml/EkXmlCharClasses.h"
#include "engine/io/xml/EkXmlGrammar.h"

#include <algorithm>
#include <cstring>

using namespace EkXml;

// ---------------------------------------------------------------------------
// Namespaces, tags and declarations

const CEkXmlStreamReaderPrivate::SNamespace*
CEkXmlStreamReaderPrivate::lookupNamespace(std::u16string_view prefix) const
{
    // Searches from the newest declaration back, so an inner element's binding hides an outer one
    // of the same prefix. An empty prefix finds the default namespace. The returned pointer goes
    // into m_namespaces and is good only until that vector changes.
    for (size_t i = m_namespaces.size(); i-- > 0;) {
        if (m_namespaces[i].prefix == prefix)
            return &m_namespaces[i];
    }
    return nullptr;
}

bool CEkXmlStreamReaderPrivate::checkNamespaceDeclaration(std::u16string_view prefix,
                                                          std::u16string_view uri, bool isDefault)
{
    bool illegal;
    // A default declaration may have an empty URI, which takes the default namespace out of scope
    // again; it is only barred from the two reserved URIs.
    if (isDefault) {
        illegal = uri == kXmlnsNamespace || uri == kXmlNamespace;
    }
    else {
        // The prefix "xml" and its URI belong together: both or neither may appear. Binding "p" to
        // the XML namespace gives false != true and is refused, while redeclaring "xml" with its
        // own URI passes. Other prefixes cannot be bound to an empty URI.
        const bool xmlPrefix = prefix == u"xml";
        const bool xmlUri = uri == kXmlNamespace;
        illegal =
            xmlPrefix != xmlUri || uri == kXmlnsNamespace || uri.empty() || prefix == u"xmlns";
    }
    if (illegal)
        return raise("Illegal namespace declaration.");
    return true;
}

// Works in two stages, because a declaration may follow the names that use it, as in <a p:x="1"
// xmlns:p="u">. The tag is first scanned whole into raw offsets; then declarations are registered,
// and only after that are the element and attribute prefixes resolved. Declared defaults for
// namespaces must join before the resolving too.
bool CEkXmlStreamReaderPrivate::parseStartTag()
{
    // After "<"; the next unit is of the letter class.
    m_normalizeAttributes = true;
    int qnStart, qnLen, prefixLen;
    if (!scanName(&qnStart, &qnLen, &prefixLen))
        return false;
    std::vector<SRawAttribute>& raw = m_rawAttributes;
    raw.clear();
    for (;;) {
        bool space = false;
        if (!skipSpace(&space))
            return false;
        const int c = peek();
        if (c == '>') {
            next();
            break;
        }
        if (c == '/') {
            next();
            if (!expect('>', T(TGreater)))
                return false;
            // Only a flag: the tag is still pushed on m_tags below, just like one that has
            // content.
            m_isEmptyElement = true;
            break;
        }
        // An attribute needs white space before it. In <a b="1"c="2"> the scan reaches c with
        // space false and fails, and the error then leaves a letter out of the expected terminals.
        if (!space || terminalOf(c) != TLetter)
            return syntaxError(T(TGreater) | T(TSlash) | (space ? T(TLetter) : 0));
        SRawAttribute a;
        if (!scanName(&a.qn, &a.qnLen, &a.prefixLen) || !skipSpace())
            return false;
        if (!expect('=', T(TEqual)) || !skipSpace() || !parseAttributeValue(&a.value, &a.valueLen))
            return false;
        raw.push_back(a);
    }
    // A second root element is refused here, once its tag has been scanned, so a syntax error
    // inside that tag is reported first. The entity checker is exempt, since an entity's text may
    // hold several sibling elements.
    if (m_tags.empty() && m_rootSeen && !m_isEntityChecker)
        return raise("Extra content at end of document.");

    // The views made here point into m_text and dangle once it grows. Whatever has to outlive an
    // appendText() call is therefore kept as offsets or copied into a string of its own.
    auto text = [this](int pos, int len) {
        return std::u16string_view(m_text.data() + pos, size_t(len));
    };
    // Taken before this tag adds its declarations; parseEndTag() shrinks m_namespaces back to this
    // count, which ends their scope.
    const int namespaceCount = int(m_namespaces.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        SRawAttribute& a = raw[i];
        const std::u16string_view qn = text(a.qn, a.qnLen);
        const bool isDefault = qn == u"xmlns";
        if (!isDefault && !(a.prefixLen == 5 && qn.substr(0, 6) == u"xmlns:"))
            continue;
        a.isDeclaration = true;
        const std::u16string_view prefix = isDefault ? std::u16string_view() : qn.substr(6);
        const std::u16string_view uri = text(a.value, a.valueLen);
        if (!checkNamespaceDeclaration(prefix, uri, isDefault))
            return false;
        m_namespaces.push_back({std::u16string(prefix), std::u16string(uri)});
        // The prefix span skips the six units of "xmlns:". For xmlns:svg, with qnLen 9, it starts
        // at a.qn + 6 and is 3 long; a plain xmlns gets an empty span.
        m_tagNamespaceDeclarations.push_back(
            {isDefault ? SEkXmlSpan{a.qn, 0} : SEkXmlSpan{a.qn + 6, a.qnLen - 6},
             SEkXmlSpan{a.value, a.valueLen}});
    }
    std::u16string elementName;
    // Copied rather than viewed, because the loops below compare it after appendText() may have
    // moved the buffer. It can stay empty without attribute declarations, as those loops then have
    // nothing to visit.
    if (!m_attributeDeclarations.empty())
        elementName.assign(text(qnStart, qnLen));
    // Declared defaults for namespace declarations, then normalisation of
    // attributes declared with a type other than CDATA.
    if (!m_attributeDeclarations.empty()) {
        for (const SAttributeDeclaration& d : m_attributeDeclarations) {
            if (!d.isNamespaceDeclaration || !d.hasDefault || d.qualifiedName.empty() ||
                d.elementName != elementName)
                continue;
            // A declaration written on the tag wins over the declared default, so the default is
            // added only when no raw attribute has the same qualified name.
            bool written = false;
            for (const SRawAttribute& a : raw)
                written = written || text(a.qn, a.qnLen) == d.qualifiedName;
            if (written)
                continue;
            const bool isDefault = d.prefix.empty();
            if (!checkNamespaceDeclaration(d.name, d.defaultValue, isDefault))
                return false;
            m_namespaces.push_back({isDefault ? std::u16string() : d.name, d.defaultValue});
            m_tagNamespaceDeclarations.push_back(
                {appendText(isDefault ? std::u16string() : d.name), appendText(d.defaultValue)});
        }
        for (SRawAttribute& a : raw) {
            for (const SAttributeDeclaration& d : m_attributeDeclarations) {
                if (d.isCDATA || d.elementName != elementName ||
                    d.qualifiedName != text(a.qn, a.qnLen))
                    continue;
                std::u16string v(text(a.value, a.valueLen));
                std::u16string simplified;
                for (size_t i = 0; i < v.size(); ++i) {
                    // Drops leading spaces and folds runs into one; a trailing space can only be
                    // removed after the loop. The value "  a  b " becomes "a b ", then "a b". The
                    // result goes to the end of m_text and the attribute's span is pointed at it.
                    if (v[i] == ' ' && (simplified.empty() || simplified.back() == ' '))
                        continue;
                    simplified += v[i];
                }
                if (!simplified.empty() && simplified.back() == ' ')
                    simplified.pop_back();
                const SEkXmlSpan s = appendText(simplified);
                a.value = s.pos;
                a.valueLen = s.len;
                break;
            }
        }
    }
    // The element's namespace.
    const std::u16string_view elementPrefix = text(qnStart, prefixLen);
    // Skips the prefix and its colon when there is one: svg:rect, with qnLen 8 and prefixLen 3,
    // yields offset 4 and length 4.
    const std::u16string_view localName =
        text(qnStart + (prefixLen ? prefixLen + 1 : 0), qnLen - (prefixLen ? prefixLen + 1 : 0));
    if ((prefixLen && !EkXmlIsNCName(elementPrefix.data(), int(elementPrefix.size()))) ||
        !EkXmlIsNCName(localName.data(), int(localName.size())))
        return raise("Invalid XML name.");
    // Without a prefix this finds the default namespace, and finding none is no error: the element
    // then has an empty URI. A prefix that is not in scope is an error.
    const SNamespace* ns = lookupNamespace(elementPrefix);
    if (prefixLen && !ns)
        return raise("Namespace prefix '%1' not declared", elementPrefix);
    m_qualifiedName = SEkXmlSpan{qnStart, qnLen};
    m_prefix = SEkXmlSpan{qnStart, prefixLen};
    m_name = SEkXmlSpan{qnStart + (prefixLen ? prefixLen + 1 : 0), int(localName.size())};
    // Views the string inside m_namespaces, not m_text, so the appendText() calls below leave it
    // intact. m_namespaces must not change from here until the URI has been copied to m_tagStore.
    const std::u16string_view uri = ns ? std::u16string_view(ns->uri) : std::u16string_view();
    // Attributes.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].isDeclaration)
            continue;
        const SRawAttribute& a = raw[i];
        SEkXmlAttributeData attribute;
        attribute.qualifiedName = SEkXmlSpan{a.qn, a.qnLen};
        attribute.prefix = SEkXmlSpan{a.qn, a.prefixLen};
        const int skipPrefix = a.prefixLen ? a.prefixLen + 1 : 0;
        attribute.name = SEkXmlSpan{a.qn + skipPrefix, a.qnLen - skipPrefix};
        attribute.value = SEkXmlSpan{a.value, a.valueLen};
        if (a.prefixLen) {
            const std::u16string_view p = text(a.qn, a.prefixLen);
            const SNamespace* ans = lookupNamespace(p);
            if (!ans)
                return raise("Namespace prefix '%1' not declared", p);
            attribute.namespaceUri = appendText(ans->uri);
        }
        else {
            // An attribute without a prefix is in no namespace, even where a default namespace is
            // in scope.
            attribute.namespaceUri = SEkXmlSpan{a.qn, 0};
        }
        // Compares local name and resolved URI instead of the written name: p:x and q:x collide
        // when both prefixes are bound to the same URI.
        for (const SEkXmlAttributeData& other : m_attributes) {
            if (view(other.name) == view(attribute.name) &&
                view(other.namespaceUri) == view(attribute.namespaceUri))
                return raise("Attribute '%1' redefined.", view(attribute.qualifiedName));
        }
        m_attributes.push_back(attribute);
    }
    // Declared defaults for attributes not written on the tag.
    for (const SAttributeDeclaration& d : m_attributeDeclarations) {
        if (d.isNamespaceDeclaration || !d.hasDefault || d.qualifiedName.empty() ||
            d.elementName != elementName)
            continue;
        bool written = false;
        for (const SRawAttribute& a : raw)
            written = written || text(a.qn, a.qnLen) == d.qualifiedName;
        if (written)
            continue;
        SEkXmlAttributeData attribute;
        attribute.qualifiedName = appendText(d.qualifiedName);
        // Shares the text of the qualified name just appended, which begins with the prefix.
        attribute.prefix = SEkXmlSpan{attribute.qualifiedName.pos, int(d.prefix.size())};
        attribute.name = appendText(d.name);
        attribute.value = appendText(d.defaultValue);
        attribute.isDefault = true;
        if (!d.prefix.empty()) {
            const SNamespace* ans = lookupNamespace(d.prefix);
            if (!ans)
                return raise("Namespace prefix '%1' not declared", d.prefix);
            attribute.namespaceUri = appendText(ans->uri);
        }
        else {
            attribute.namespaceUri = SEkXmlSpan{attribute.name.pos, 0};
        }
        m_attributes.push_back(attribute);
    }
    m_namespaceUri = appendText(uri);
    // Name and URI are copied side by side into m_tagStore, so the end tag can use them whatever
    // becomes of m_text. With storeStart 10 and the name svg:rect, the URI begins at 18.
    STag tag;
    tag.storeStart = int(m_tagStore.size());
    tag.qnameLen = qnLen;
    tag.prefixLen = prefixLen;
    m_tagStore.append(text(qnStart, qnLen));
    tag.uriStart = int(m_tagStore.size());
    tag.uriLen = int(uri.size());
    m_tagStore.append(uri);
    tag.namespaceCount = namespaceCount;
    m_tags.push_back(tag);
    m_rootSeen = true;
    if (!m_isEntityChecker)
        m_phase = PhaseContent;
    m_type = EkXmlStartElement;
    return true;
}

// Matches the written qualified name against the innermost open tag, so the prefix needs no second
// lookup: the namespace comes from the URI saved by parseStartTag().
bool CEkXmlStreamReaderPrivate::parseEndTag()
{
    skip(2); // "</"
    int qnStart, qnLen, prefixLen;
    if (!scanName(&qnStart, &qnLen, &prefixLen) || !skipSpace() || !expect('>', T(TGreater)))
        return false;
    if (m_tags.empty())
        return raise("Opening and ending tag mismatch.");
    const STag tag = m_tags.back();
    const std::u16string_view qn(m_tagStore.data() + tag.storeStart, size_t(tag.qnameLen));
    if (qn != std::u16string_view(m_text.data() + qnStart, size_t(qnLen)))
        return raise("Opening and ending tag mismatch.");
    m_qualifiedName = SEkXmlSpan{qnStart, qnLen};
    m_prefix = SEkXmlSpan{qnStart, prefixLen};
    m_name = SEkXmlSpan{qnStart + (prefixLen ? prefixLen + 1 : 0),
                        qnLen - (prefixLen ? prefixLen + 1 : 0)};
    // The URI has to be copied out before m_tagStore is cut back, since it lies in the part that
    // is dropped.
    m_namespaceUri =
        appendText(std::u16string_view(m_tagStore.data() + tag.uriStart, size_t(tag.uriLen)));
    m_tagStore.resize(size_t(tag.storeStart));
    m_namespaces.resize(size_t(tag.namespaceCount));
    m_tags.pop_back();
    if (m_tags.empty() && !m_isEntityChecker)
        m_phase = PhaseEpilog;
    m_type = EkXmlEndElement;
    return true;
}

// Collects text up to the delimiter, which is consumed but left out of the span. A failed match
// consumes one unit only, so overlapping candidates are not lost: with "]]>" as delimiter, the
// input "]]]>" yields "]".
bool CEkXmlStreamReaderPrivate::scanUntil(const char16_t* delimiter, int delimiterLen,
                                          SEkXmlSpan* out)
{
    // Kept so that an invalid character is reported at the line where the scan began.
    const int64_t lineCount = m_lineCount;
    const int start = int(m_text.size());
    for (;;) {
        const int c = peek();
        if (c < 0)
            return premature();
        if (c == delimiter[0]) {
            bool match = true;
            for (int i = 1; i < delimiterLen && match; ++i) {
                const int d = peekAt(size_t(i));
                // When input ends within a possible delimiter, nothing can tell yet whether it is
                // one, so this counts as a premature end and not as a mismatch.
                if (d == -1)
                    return premature();
                match = d == delimiter[i];
            }
            if (match) {
                skip(size_t(delimiterLen));
                break;
            }
        }
        // Tests single UTF-16 units. Surrogates lie within the range, so a character above U+FFFF
        // passes as two units, while 0xFFFE and 0xFFFF are refused.
        if (!(c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xFFFD))) {
            m_lineCount = lineCount;
            return raise("Invalid XML character.");
        }
        const int d = next();
        if (d < 0)
            return premature();
        m_text += char16_t(d);
    }
    *out = SEkXmlSpan{start, int(m_text.size()) - start};
    return true;
}

bool CEkXmlStreamReaderPrivate::parseComment()
{
    skip(3); // "<!-"
    if (!expect('-', T(TDash)) || !scanUntil(u"--", 2, &m_textSpan))
        return false;
    // Two dashes may appear in a comment only as part of its end. In "<!-- a -- b -->" the scan
    // stops at the first pair and the space after it fails here.
    if (!expect('>', T(TGreater)))
        return false;
    m_type = EkXmlComment;
    return true;
}

// Expects the opening of the section to be consumed already. The text is reported as characters,
// with m_isCDATA to tell it apart, and never as white space, even if it is blank.
bool CEkXmlStreamReaderPrivate::parseCData()
{
    if (!scanUntil(u"]]>", 3, &m_textSpan))
        return false;
    m_isCDATA = true;
    m_isWhitespace = false;
    m_type = EkXmlCharacters;
    return true;
}

bool CEkXmlStreamReaderPrivate::parseProcessingInstruction()
{
    skip(2); // "<?"
    int start, len, prefixLen;
    if (!scanName(&start, &len, &prefixLen))
        return false;
    m_piTarget = SEkXmlSpan{start, len};
    const std::u16string_view target = view(m_piTarget);
    // Setting bit 0x20 folds ASCII capitals to small letters ('X' 0x58 becomes 0x78), so "XML" and
    // "Xml" are reserved as well.
    const bool isXml = target.size() == 3 && (target[0] | 0x20) == 'x' &&
                       (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
    const int c = peek();
    if (c == '?') {
        next();
        if (!expect('>', T(TGreater)))
            return false;
        if (isXml)
            return raise("Invalid processing instruction name.");
        m_piData = SEkXmlSpan{int(m_text.size()), 0};
    }
    else if (isSpace(c)) {
        if (!skipSpace() || !scanUntil(u"?>", 2, &m_piData))
            return false;
        if (isXml)
            return raise("XML declaration not at start of document.");
        // The text buffer may have moved while the data was read.
        const std::u16string name(view(m_piTarget));
        if (!EkXmlIsNCName(name.data(), int(name.size())))
            return raise("%1 is an invalid processing instruction name.", name);
    }
    else {
        return syntaxError(T(TSpace) | T(TQuestion));
    }
    m_type = EkXmlProcessingInstruction;
    return true;
}

// Copies a quoted value without expanding references, as the XML declaration needs. The opening
// quote decides the end, so the other kind may occur inside.
bool CEkXmlStreamReaderPrivate::parseQuoted(SEkXmlSpan* out)
{
    const int quote = peek();
    if (quote != '"' && quote != '\'')
        return syntaxError(T(TQuote) | T(TDoubleQuote));
    next();
    const int start = int(m_text.size());
    for (;;) {
        const int c = peek();
        if (c < 0)
            return premature();
        if (c == quote)
            break;
        if ((c < 0x20 && !isSpace(c)) || c >= 0xFFFE)
            return syntaxError(kMany);
        const int d = next();
        if (d < 0)
            return premature();
        m_text += char16_t(d);
    }
    next();
    *out = SEkXmlSpan{start, int(m_text.size()) - start};
    return true;
}

bool CEkXmlStreamReaderPrivate::parseXmlDeclaration()
{
    skip(5); // "<?xml"
    bool matched = false;
    if (!skipSpace() || !matchKeyword("version", &matched))
        return false;
    if (!matched)
        return syntaxError(T(TVersion));
    SEkXmlSpan version;
    if (!skipSpace() || !expect('=', T(TEqual)) || !skipSpace() || !parseQuoted(&version))
        return false;
    struct SPseudo {
        int qn, qnLen, prefixLen;
        SEkXmlSpan value;
    };
    // The pairs are stored as offsets and judged only after "?>", because reading further values
    // into m_text could move the buffer under a view.
    std::vector<SPseudo> pseudo;
    for (;;) {
        bool space = false;
        if (!skipSpace(&space))
            return false;
        const int c = peek();
        if (c == '?') {
            next();
            if (!expect('>', T(TGreater)))
                return false;
            break;
        }
        if (!space || terminalOf(c) != TLetter)
            return syntaxError(T(TQuestion) | (space ? T(TLetter) : 0));
        SPseudo p;
        if (!scanName(&p.qn, &p.qnLen, &p.prefixLen) || !skipSpace() || !expect('=', T(TEqual)) ||
            !skipSpace() || !parseQuoted(&p.value))
            return false;
        pseudo.push_back(p);
    }
    const std::u16string_view v = view(version);
    // Only "1.0" is accepted; the message depends on a space in the value, so "1.1" is unsupported
    // and "1. 0" is an invalid string.
    if (v != u"1.0") {
        return raise(v.find(u' ') != std::u16string_view::npos ? "Invalid XML version string."
                                                               : "Unsupported XML version.");
    }
    m_version = version;
    bool standaloneSeen = false;
    for (const SPseudo& p : pseudo) {
        const std::u16string_view name(m_text.data() + p.qn, size_t(p.qnLen));
        const std::u16string_view value = view(p.value);
        if (p.prefixLen || (name != u"encoding" && name != u"standalone"))
            return raise("Invalid attribute in XML declaration.");
        if (name == u"standalone") {
            standaloneSeen = true;
            if (value == u"yes")
                m_standalone = true;
            else if (value == u"no")
                m_standalone = false;
            else
                return raise("Standalone accepts only yes or no.");
            continue;
        }
        m_encoding = p.value;
        if (standaloneSeen)
            return raise("The standalone pseudo attribute must appear after the encoding.");
        if (!EkXmlIsEncName(value.data(), int(value.size())))
            return raise("%1 is an invalid encoding name.", value);
        // With m_locked set, the declared name is still checked and kept in m_encoding, but
        // decoding goes on unchanged.
        if (m_locked)
            continue;
        const std::string ascii(value.begin(), value.end()); // an EncName is ASCII
        const int mib = EkMibForCodecName(CEkByteArray(ascii.data(), int(ascii.size())));
        if (!mib)
            return raise("Encoding %1 is unsupported", value);
        // Skipped when the declared encoding is already in use. Otherwise m_raw must still hold
        // the input from its first byte, as m_buf is rebuilt from it.
        if (mib != m_mib) {
            // Everything read so far is decoded again with the declared encoding.
            m_mib = mib;
            m_buf.clear();
            m_decoder.reset();
            decodeBytes(m_raw.data(), m_raw.size());
        }
    }
    m_type = EkXmlStartDocument;
    return true;
}
