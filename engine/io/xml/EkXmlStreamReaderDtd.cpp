// The document type declaration part of the XML stream reader: the internal
// subset, entity and attribute-list declarations and parameter entities.

#include "engine/io/xml/EkXmlCharClasses.h"
#include "engine/io/xml/EkXmlGrammar.h"
#include "engine/io/xml/EkXmlStreamReaderPrivate.h"

using namespace EkXml;

namespace {

// Content models deeper than this are refused instead of exhausting the stack.
constexpr int kMaxContentModelDepth = 256;

// Drops white space at both ends and turns each inner run into one space: " a \t b " becomes "a
// b". A space is added only after a non-space, so at most one is left over at the end to remove.
std::u16string simplified(const std::u16string& s)
{
    std::u16string out;
    for (char16_t c : s) {
        const bool space = c == ' ' || (c >= '\t' && c <= '\r');
        if (space) {
            if (!out.empty() && out.back() != ' ')
                out += u' ';
        }
        else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

// Demands at least one white space unit and then skips the rest of the run.
bool CEkXmlStreamReaderPrivate::requireSpace()
{
    if (!isSpace(peek()))
        return syntaxError(T(TSpace));
    return skipSpace();
}

// Reads a name into a string of its own, using m_text as scratch space and cutting it back
// afterwards, so names in declarations leave no trace in the token's text. The prefix length is
// reported only if the caller passes a pointer for it.
bool CEkXmlStreamReaderPrivate::parseDeclaredName(std::u16string* name, int* prefixLen)
{
    int start, len, prefix;
    if (!scanName(&start, &len, &prefix))
        return false;
    name->assign(m_text, size_t(start), size_t(len));
    m_text.resize(size_t(start));
    if (prefixLen)
        *prefixLen = prefix;
    return true;
}

// Works like parseDeclaredName for a quoted string: the text passes through m_text and is removed
// again.
bool CEkXmlStreamReaderPrivate::parseLiteral(std::u16string* out)
{
    SEkXmlSpan span;
    if (!parseQuoted(&span))
        return false;
    out->assign(m_text, size_t(span.pos), size_t(span.len));
    m_text.resize(size_t(span.pos));
    return true;
}

// Takes the first keyword that matches, so a keyword that begins another one must come after it in
// the list. A true result with which at -1 means that none matched; false means that reading
// failed.
bool CEkXmlStreamReaderPrivate::matchOneOf(const char* const* keywords, int count, int* which)
{
    *which = -1;
    for (int i = 0; i < count; ++i) {
        bool matched = false;
        if (!matchKeyword(keywords[i], &matched))
            return false;
        if (matched) {
            *which = i;
            return true;
        }
    }
    return true;
}

bool CEkXmlStreamReaderPrivate::parseDoctype()
{
    // "<!DOCTYPE" has been read.
    m_dtdText = m_pendingSpace + u"<!DOCTYPE";
    // From here on the text read is also gathered in m_dtdText, until finishDoctype turns this
    // off. The keyword was consumed earlier and therefore had to be put in by hand above.
    m_echo = true;
    m_doctypeName.clear();
    m_doctypePublicId.clear();
    m_doctypeSystemId.clear();
    m_doctypeEntities.clear();
    m_doctypeNotations.clear();
    if (!requireSpace() || !parseDeclaredName(&m_doctypeName))
        return false;
    bool space = false;
    if (!skipSpace(&space))
        return false;
    int c = peek();
    // An external identifier counts only when white space separates it from the name.
    if (space && (c == 'S' || c == 'P')) {
        if (!parseExternalId(false, &m_doctypePublicId, &m_doctypeSystemId))
            return false;
        // Declarations may now exist outside the internal subset, so entitiesMustBeDeclared
        // becomes lenient unless the document is standalone.
        m_hasExternalSubset = true;
        if (!skipSpace())
            return false;
        c = peek();
        // Clears the flag so that the error below does not offer SYSTEM or PUBLIC a second time.
        space = false;
    }
    if (c == '[') {
        next();
        // The subset can yield several tokens, such as comments, before the DTD token itself; the
        // phase records that the reader is still inside it.
        m_phase = PhaseSubset;
        checkpoint();
        return parseSubsetItem();
    }
    if (c == '>') {
        next();
        return finishDoctype();
    }
    return syntaxError(T(TLBracket) | T(TGreater) | (space ? T(TSystem) | T(TPublic) : T(TSpace)));
}

// Publishes the DTD token. Names, identifiers and declarations were held as separate strings while
// the subset was read, because comments and processing instructions in it are tokens of their own;
// now everything is copied into m_text and described by spans.
bool CEkXmlStreamReaderPrivate::finishDoctype()
{
    // The echo ends before the text is published, with the closing ">" already included.
    m_echo = false;
    m_textSpan = appendText(m_dtdText);
    m_dtdText.clear();
    m_dtdName = appendText(m_doctypeName);
    m_dtdPublicId = appendText(m_doctypePublicId);
    m_dtdSystemId = appendText(m_doctypeSystemId);
    for (const SEntityDeclaration& d : m_doctypeEntities) {
        SEkXmlEntityDeclarationData e;
        e.name = appendText(d.name);
        e.notationName = appendText(d.notationName);
        e.systemId = appendText(d.systemId);
        e.publicId = appendText(d.publicId);
        e.value = appendText(d.value);
        e.parameter = d.parameter;
        e.external = d.external;
        m_entityDeclarations.push_back(e);
    }
    for (const SNotationDeclaration& d : m_doctypeNotations) {
        m_notationDeclarations.push_back(
            {appendText(d.name), appendText(d.systemId), appendText(d.publicId)});
    }
    m_doctypeEntities.clear();
    m_doctypeNotations.clear();
    m_phase = m_rootSeen ? PhaseEpilog : PhaseProlog;
    m_type = EkXmlDTD;
    return true;
}

// Handles declarations and parameter references in a loop, since they produce no token, and
// returns at a comment, a processing instruction or the end of the DOCTYPE.
bool CEkXmlStreamReaderPrivate::parseSubsetItem()
{
    for (;;) {
        if (!skipSpace())
            return false;
        const int c = peek();
        if (c == '%') {
            // A reference to a readable parameter entity pushes a frame, so the following passes
            // of this loop read declarations from the entity's text.
            if (!parseParameterReference())
                return false;
        }
        else if (c == ']') {
            next();
            if (!skipSpace() || !expect('>', T(TGreater)))
                return false;
            return finishDoctype();
        }
        else if (c == '<') {
            // Looks ahead without consuming, because the parsers called below expect "<" to be
            // still unread.
            const int d = peekAt(1);
            if (d == -1)
                return premature();
            if (d == '?')
                return parseProcessingInstruction();
            if (d != '!') {
                next();
                return syntaxError(T(TQuestion) | T(TBang));
            }
            const int e = peekAt(2);
            if (e == -1)
                return premature();
            if (e == '-')
                return parseComment();
            if (!parseMarkupDeclaration())
                return false;
        }
        else {
            return syntaxError(T(TSpace) | T(TLess) | T(TRBracket) | T(TPercent));
        }
        checkpoint();
    }
}

bool CEkXmlStreamReaderPrivate::parseMarkupDeclaration()
{
    skip(2); // "<!"
    // The switch below goes by position in this list, so the two must be changed together.
    static const char* const keywords[] = {"ELEMENT", "ENTITY", "ATTLIST", "NOTATION"};
    int which;
    if (!matchOneOf(keywords, 4, &which))
        return false;
    if (which < 0)
        return syntaxError(T(TDash) | T(TElement) | T(TAttlist) | T(TEntity) | T(TNotation));
    // Required after all four keywords, which lets each declaration parser begin directly at the
    // name or "%".
    if (!requireSpace())
        return false;
    switch (which) {
    case 0:
        return parseElementDeclaration();
    case 1:
        return parseEntityDeclaration();
    case 2:
        return parseAttlistDeclaration();
    default:
        return parseNotationDeclaration();
    }
}

// Reads SYSTEM with one literal or PUBLIC with two. With allowPublicOnly, used for notations, the
// second literal may be missing; systemId is then left as the caller passed it.
bool CEkXmlStreamReaderPrivate::parseExternalId(bool allowPublicOnly, std::u16string* publicId,
                                                std::u16string* systemId)
{
    static const char* const keywords[] = {"SYSTEM", "PUBLIC"};
    int which;
    if (!matchOneOf(keywords, 2, &which))
        return false;
    if (which < 0)
        return syntaxError(T(TSystem) | T(TPublic));
    if (!requireSpace())
        return false;
    if (which == 0)
        return parseLiteral(systemId);
    if (!parseLiteral(publicId))
        return false;
    for (char16_t c : *publicId) {
        if (!EkXmlIsPubidChar(c))
            return raise("%1 is an invalid PUBLIC identifier.", *publicId);
    }
    if (allowPublicOnly) {
        bool space = false;
        if (!skipSpace(&space))
            return false;
        const int c = peek();
        // A quote right after the public identifier, without white space, is not taken as a system
        // identifier; it is left for the caller to refuse.
        if (space && (c == '"' || c == '\''))
            return parseLiteral(systemId);
        return true;
    }
    return requireSpace() && parseLiteral(systemId);
}

// Expects to stand on the opening quote, which the caller has checked. A "<" is accepted as plain
// data, since the value is tested as content only when the entity is first used in a reference.
bool CEkXmlStreamReaderPrivate::parseEntityValue(std::u16string& value)
{
    const int quote = peek();
    next();
    for (;;) {
        const int c = peek();
        if (c < 0)
            return premature();
        if (c == quote) {
            next();
            return true;
        }
        if (c == '%' || (c < 0x20 && !isSpace(c)) || c >= 0xFFFE)
            return syntaxError(kMany);
        if (c != '&') {
            const int d = next();
            if (d < 0)
                return premature();
            value += char16_t(d);
            continue;
        }
        const size_t echoMark = m_dtdText.size();
        next();
        if (peek() == '#') {
            // Character references are replaced while the declaration is read.
            next();
            bool done;
            std::u16string ch;
            if (!parseCharacterReference(ch, &done))
                return false;
            // The replaced character is not looked at again here, but it is when the entity is
            // used: "x&#38;y;" is stored as "x&y;" and then refers to y.
            value += ch;
            // The echoed text gets the character in place of the reference, so "&#65;" appears as
            // "A" in the DTD's text.
            m_dtdText.resize(echoMark);
            m_dtdText += ch;
            continue;
        }
        // General entity references stay as written until the entity is used.
        std::u16string name;
        if (!parseReferenceName(name))
            return false;
        value += u'&' + name + u';';
    }
}

bool CEkXmlStreamReaderPrivate::parseEntityDeclaration()
{
    SEntityDeclaration d;
    if (peek() == '%') {
        next();
        d.parameter = true;
        if (!requireSpace())
            return false;
    }
    if (!parseDeclaredName(&d.name) || !requireSpace())
        return false;
    const int c = peek();
    bool hasValue = false;
    if (c == '"' || c == '\'') {
        if (!parseEntityValue(d.value))
            return false;
        hasValue = true;
    }
    else if (c == 'S' || c == 'P') {
        if (!parseExternalId(false, &d.publicId, &d.systemId))
            return false;
        d.external = true;
        bool space = false;
        if (!skipSpace(&space))
            return false;
        // NDATA is looked for only after white space; without it the expected ">" is missing and
        // the declaration fails.
        if (space && peek() == 'N') {
            bool matched = false;
            if (!matchKeyword("NDATA", &matched))
                return false;
            if (!matched)
                return syntaxError(T(TGreater) | T(TNData));
            if (d.parameter)
                return raise("NDATA in parameter entity declaration.");
            if (!requireSpace() || !parseDeclaredName(&d.notationName))
                return false;
        }
    }
    else {
        return syntaxError(T(TQuote) | T(TDoubleQuote) | T(TSystem) | T(TPublic));
    }
    if (!skipSpace() || !expect('>', T(TGreater)))
        return false;
    // After a parameter entity that was not read, later declarations might be overridden by ones
    // in it. In a document that is not standalone they are therefore checked for syntax but not
    // recorded.
    if (m_unreadReferenceSeen && !m_standalone)
        return true;
    auto& table = d.parameter ? m_parameterEntities : m_generalEntities;
    // The first declaration of a name is binding. A repeated one does not change the table, but is
    // still listed among the DOCTYPE's declarations.
    if (!table.count(d.name)) {
        // Held by pointer because m_frames keeps raw SEntity pointers, which have to remain valid
        // when the table grows.
        auto entity = std::make_unique<SEntity>();
        entity->name = d.name;
        entity->value = d.value;
        // Kept apart from the value, because an entity declared as "" has a value that happens to
        // be empty, whereas an external one has none.
        entity->hasValue = hasValue;
        entity->external = d.external;
        entity->unparsed = !d.notationName.empty();
        table.emplace(d.name, std::move(entity));
    }
    m_doctypeEntities.push_back(std::move(d));
    return true;
}

// Passes true to parseExternalId, since a notation may have a public identifier alone.
bool CEkXmlStreamReaderPrivate::parseNotationDeclaration()
{
    SNotationDeclaration d;
    if (!parseDeclaredName(&d.name) || !requireSpace() ||
        !parseExternalId(true, &d.publicId, &d.systemId) || !skipSpace() ||
        !expect('>', T(TGreater)))
        return false;
    m_doctypeNotations.push_back(std::move(d));
    return true;
}

// Checks the syntax of the content model and stores nothing of it.
bool CEkXmlStreamReaderPrivate::parseElementDeclaration()
{
    std::u16string name;
    if (!parseDeclaredName(&name) || !requireSpace())
        return false;
    static const char* const keywords[] = {"EMPTY", "ANY"};
    int which;
    if (!matchOneOf(keywords, 2, &which))
        return false;
    if (which < 0) {
        if (peek() != '(')
            return syntaxError(T(TLParen) | T(TEmpty) | T(TAny));
        next();
        if (!skipSpace())
            return false;
        if (peek() == '#') {
            // Mixed content: (#PCDATA) or (#PCDATA | a | b)*.
            next();
            bool matched = false;
            if (!matchKeyword("PCDATA", &matched))
                return false;
            if (!matched)
                return syntaxError(T(TPCData));
            bool names = false;
            const auto name = [this] {
                std::u16string child;
                return parseDeclaredName(&child);
            };
            if (!parseMoreAlternatives(name, &names))
                return false;
            // The star is compulsory once names are listed and optional after #PCDATA alone:
            // "(#PCDATA)" and "(#PCDATA)*" pass, "(#PCDATA|a)" does not.
            if (names || peek() == '*') {
                if (!expect('*', T(TStar)))
                    return false;
            }
        }
        else if (!parseGroupBody(1)) {
            return false;
        }
    }
    return skipSpace() && expect('>', T(TGreater));
}

// The caller reads the first alternative, and item reads each one after a "|". The flag is only
// ever set to true, so the caller must initialise it; it may be null.
bool CEkXmlStreamReaderPrivate::parseMoreAlternatives(const std::function<bool()>& item, bool* any)
{
    // After the first alternative: more, each after "|", up to ")".
    for (;;) {
        if (!skipSpace())
            return false;
        const int c = peek();
        if (c == ')') {
            next();
            return true;
        }
        if (c != '|')
            return syntaxError(T(TRParen) | T(TPipe));
        next();
        if (!skipSpace() || !item())
            return false;
        if (any)
            *any = true;
    }
}

bool CEkXmlStreamReaderPrivate::parseGroupBody(int depth)
{
    // After "(" and white space: content particles joined by one kind of
    // separator, ")" and an optional occurrence mark.
    if (!parseContentParticle(depth))
        return false;
    // Zero until the first separator is seen, which then fixes the kind for this group. In
    // "(a,b|c)" the comma is remembered and the "|" is refused; a nested group keeps its own.
    int separator = 0;
    for (;;) {
        if (!skipSpace())
            return false;
        const int c = peek();
        if (c == ')') {
            next();
            break;
        }
        if ((c != '|' && c != ',') || (separator && c != separator))
            return syntaxError(T(TRParen) | (separator != ',' ? T(TPipe) : 0) |
                               (separator != '|' ? T(TComma) : 0));
        separator = c;
        next();
        if (!skipSpace() || !parseContentParticle(depth))
            return false;
    }
    // The occurrence mark must follow ")" directly; after white space it is not taken as part of
    // the group.
    const int c = peek();
    if (c == '?' || c == '*' || c == '+')
        next();
    return true;
}

// A particle is a name or another group, and groups call back here, so recursion follows the
// nesting of the document.
bool CEkXmlStreamReaderPrivate::parseContentParticle(int depth)
{
    if (peek() == '(') {
        // The outermost group has depth 1, so 256 nested groups are accepted and the next one is
        // refused.
        if (depth >= kMaxContentModelDepth)
            return raise("Content model nested too deeply.");
        next();
        return skipSpace() && parseGroupBody(depth + 1);
    }
    std::u16string name;
    if (!parseDeclaredName(&name))
        return false;
    const int c = peek();
    if (c == '?' || c == '*' || c == '+')
        next();
    return true;
}

// Unlike a name, a token may begin with a digit, "-" or ".". It must have at least one unit; the
// text itself is not kept.
bool CEkXmlStreamReaderPrivate::parseNmtoken()
{
    bool any = false;
    for (;;) {
        const int c = peek();
        const bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' ||
                              c == '.';
        if (!nameChar)
            break;
        next();
        any = true;
    }
    return any || syntaxError(T(TLetter) | T(TDigit));
}

bool CEkXmlStreamReaderPrivate::parseAttlistDeclaration()
{
    std::u16string elementName;
    if (!parseDeclaredName(&elementName))
        return false;
    // Entries are collected here and added to the reader's list only after the closing ">", so a
    // declaration that fails partway leaves none behind.
    std::vector<SAttributeDeclaration> entries;
    for (;;) {
        bool space = false;
        if (!skipSpace(&space))
            return false;
        const int c = peek();
        if (c == '>') {
            next();
            break;
        }
        if (!space || terminalOf(c) != TLetter)
            return syntaxError(T(TGreater) | (space ? T(TLetter) : T(TSpace)));
        SAttributeDeclaration d;
        int prefixLen = 0;
        if (!parseDeclaredName(&d.qualifiedName, &prefixLen) || !requireSpace())
            return false;
        // A length of 0 means no prefix. For "xml:lang" the length is 3, which gives the prefix
        // "xml" and, after skipping the colon, the name "lang".
        if (prefixLen) {
            d.prefix = d.qualifiedName.substr(0, size_t(prefixLen));
            d.name = d.qualifiedName.substr(size_t(prefixLen) + 1);
        }
        else {
            d.name = d.qualifiedName;
        }
        // Covers both forms, "xmlns:p" and plain "xmlns".
        d.isNamespaceDeclaration = d.prefix == u"xmlns" || (d.prefix.empty() && d.name == u"xmlns");
        // The type.
        static const char* const types[] = {"CDATA",  "IDREFS",   "IDREF",   "ID",      "ENTITIES",
                                            "ENTITY", "NMTOKENS", "NMTOKEN", "NOTATION"};
        int type;
        if (!matchOneOf(types, 9, &type))
            return false;
        d.isCDATA = type == 0;
        if (type == 8) {
            if (!requireSpace())
                return false;
            if (peek() != '(')
                return syntaxError(T(TLParen));
        }
        // No keyword but a "(" means an enumerated type, which leaves type at -1.
        if (type < 0 && peek() != '(')
            return syntaxError(T(TLParen) | T(TCDataType) | T(TId) | T(TIdRef) | T(TNotation));
        if (type < 0 || type == 8) {
            // A list of notation names or of name tokens.
            next();
            const auto item = [this, type] {
                std::u16string notation;
                return type == 8 ? parseDeclaredName(&notation) : parseNmtoken();
            };
            // item reads the first alternative here and the others inside parseMoreAlternatives,
            // which also consumes ")".
            if (!skipSpace() || !item() || !parseMoreAlternatives(item))
                return false;
        }
        if (!requireSpace())
            return false;
        // The default.
        bool fixed = false;
        if (peek() == '#') {
            next();
            static const char* const defaults[] = {"REQUIRED", "IMPLIED", "FIXED"};
            int which;
            if (!matchOneOf(defaults, 3, &which))
                return false;
            if (which < 0)
                return syntaxError(T(TRequired) | T(TImplied) | T(TFixed));
            fixed = which == 2;
            if (fixed && !requireSpace())
                return false;
        }
        else {
            // The flag really says that a value follows, so a plain default takes the same path as
            // #FIXED. With #REQUIRED and #IMPLIED hasDefault is not set here.
            fixed = true;
        }
        if (fixed) {
            int start, len;
            // References in the default are expanded now, so it depends on the entities declared
            // up to this point.
            if (!parseAttributeValue(&start, &len))
                return false;
            d.defaultValue.assign(m_text, size_t(start), size_t(len));
            // The value has been copied, so its text is removed from m_text again.
            m_text.resize(size_t(start));
            if (!d.isCDATA)
                d.defaultValue = simplified(d.defaultValue);
            d.hasDefault = true;
        }
        entries.push_back(std::move(d));
    }
    // The same rule as for entities: once a parameter entity has gone unread, these definitions
    // are not recorded unless the document is standalone.
    if (m_unreadReferenceSeen && !m_standalone)
        return true;
    for (SAttributeDeclaration& d : entries) {
        d.elementName = elementName;
        // Entries are added inside the outer loop, so this finds duplicates within one ATTLIST as
        // well as from earlier ones. A duplicate stays in the list with an empty qualified name,
        // which no later declaration can match.
        for (const SAttributeDeclaration& earlier : m_attributeDeclarations) {
            if (earlier.elementName == d.elementName && earlier.qualifiedName == d.qualifiedName) {
                d.qualifiedName.clear(); // the first definition wins
                break;
            }
        }
        m_attributeDeclarations.push_back(std::move(d));
    }
    return true;
}

// Replaces a parameter reference between declarations by entering the entity's text. The value is
// not passed to testEntityValue, because it holds declarations and not element content.
bool CEkXmlStreamReaderPrivate::parseParameterReference()
{
    const size_t echoMark = m_dtdText.size();
    next(); // "%"
    if (terminalOf(peek()) != TLetter)
        return syntaxError(T(TLetter));
    std::u16string name;
    if (!parseReferenceName(name))
        return false;
    auto it = m_parameterEntities.find(name);
    if (it == m_parameterEntities.end()) {
        if (entitiesMustBeDeclared())
            return raise("Entity '%1' not declared.", name);
        return true;
    }
    m_parameterReferenceSeen = true;
    SEntity* entity = it->second.get();
    // Such an entity's text is not available here. The reference stays as written in the DTD's
    // text, and the flag makes later entity and attribute declarations go unrecorded unless the
    // document is standalone.
    if (entity->external || entity->unparsed || !entity->hasValue) {
        m_unreadReferenceSeen = true;
        return true;
    }
    // The reference is replaced by the entity's text in the declaration's text.
    m_dtdText.resize(echoMark);
    // Control returns to parseSubsetItem, whose next peek() reads from the new frame. Recursion
    // and size limits are enforced by enterEntity, just as for references in content.
    return enterEntity(entity);
}
