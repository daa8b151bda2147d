/*
 * Parses the body of a document: top level, element content, text, references and attribute
 * values. parseTopLevel and parseContent look at the next unit and hand markup to parseMarkup,
 * while parseCharacters gathers text into m_text and publishes it as a span. A referenced entity
 * goes straight into the text or is pushed on m_frames, after which peek() and next() read from
 * its value; attribute values expand entities by recursion instead. An entity's value is checked
 * on first use by a nested reader sharing the expansion counter. A false result means an error or
 * missing data.
 */
#include "engine/io/xml/EkXmlStreamReaderPrivate.h"

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlCharClasses.h"
#include "engine/io/xml/EkXmlGrammar.h"

#include <algorithm>
#include <cstring>

using namespace EkXml;

namespace {

// Content scanner classes of the ASCII units.
enum ContentClass : unsigned char { CPlain, CSpace, CLineFeed, CReturn, CStop };

// Maps each unit below 128 to its scanner class. Units from 128 up have no entry, so the scanner
// must test the range before indexing.
struct SContentTable {
    unsigned char cls[128];
    SContentTable()
    {
        for (int c = 0; c < 128; ++c)
            cls[c] = c < 0x20 ? CStop : CPlain;
        // These assignments must follow the loop, which has marked tab, line feed and carriage
        // return as CStop because they lie below 0x20.
        cls[int(' ')] = cls[int('\t')] = CSpace;
        cls[int('\n')] = CLineFeed;
        cls[int('\r')] = CReturn;
        // These three need more than a copy: markup, a reference, or the lookahead for "]]>".
        cls[int('<')] = cls[int('&')] = cls[int(']')] = CStop;
    }
};
const SContentTable kContent;

} // namespace

// ---------------------------------------------------------------------------
// Document structure

bool CEkXmlStreamReaderPrivate::parseTopLevel()
{
    if (!skipSpace())
        return false;
    const int c = peek();
    if (c == -1) {
        // peek() gives -1 both for an error and for data that has run out, so m_error is tested
        // before the end is interpreted.
        if (m_error)
            return false;
        if (m_phase == PhaseEpilog) {
            // More may follow the root element while the source is not done.
            if (!atFinalEnd())
                return premature();
            m_type = EkXmlEndDocument;
            m_phase = PhaseDone;
            return true;
        }
        if (atFinalEnd())
            return raise("Start tag expected.");
        return premature();
    }
    if (c != '<') {
        if (m_phase == PhaseProlog)
            return raise("Start tag expected.");
        return syntaxError(T(TEnd));
    }
    // With false, an end tag or a CDATA section is refused here, while a DOCTYPE is accepted.
    return parseMarkup(false);
}

bool CEkXmlStreamReaderPrivate::parseContent()
{
    // Loops because parseCharacters can succeed without producing a token, for example when an
    // entity with an empty value is followed directly by "<".
    for (;;) {
        const int c = peek();
        if (c == -1) {
            if (m_error)
                return false;
            // The end of an entity's value is a proper end only when every element opened in it is
            // closed again; with a tag still open it falls through to premature().
            if (m_isEntityChecker && m_tags.empty()) {
                m_type = EkXmlEndDocument;
                m_phase = PhaseDone;
                return true;
            }
            return premature();
        }
        if (c == '<')
            return parseMarkup(true);
        if (!parseCharacters())
            return false;
        if (m_type != EkXmlNoToken)
            return true;
    }
}

// Chooses the parser by looking ahead without consuming. The end tag, processing instruction and
// comment parsers are called with "<" still unread, the start tag parser after it, and the CDATA
// and DOCTYPE parsers after their whole keyword.
bool CEkXmlStreamReaderPrivate::parseMarkup(bool inContent)
{
    const int c = peekAt(1);
    if (c == -1)
        return premature();
    if (c == '/' && inContent)
        return parseEndTag();
    if (c == '?')
        return parseProcessingInstruction();
    if (c == '!') {
        const int d = peekAt(2);
        if (d == -1)
            return premature();
        if (d == '-')
            return parseComment();
        bool matched = false;
        if (d == '[') {
            skip(2);
            if (!matchKeyword("[CDATA[", &matched))
                return false;
            if (matched && inContent)
                return parseCData();
            if (matched)
                return raise("Unexpected '[CDATA['.");
        }
        else if (d == 'D') {
            skip(2);
            if (!matchKeyword("DOCTYPE", &matched))
                return false;
            if (matched && !inContent)
                return parseDoctype();
            if (matched)
                return raise("Unexpected 'DOCTYPE'.");
        }
        else {
            // Steps over "<!" as the other two branches do, so that the shared error below is
            // raised from the same place.
            skip(2);
        }
        return syntaxError(T(TDash) | T(TCData) | T(TDoctype));
    }
    next();
    if (terminalOf(c) == TLetter)
        return parseStartTag();
    return syntaxError(T(TQuestion) | T(TBang) | T(TLetter) | (inContent ? T(TSlash) : 0));
}

// Collects text up to the next "<", an undeclared reference or, in an entity checker, the end of
// the value. Character references and entity text join the same token, so "a&#66;c" is the single
// text "aBc".
bool CEkXmlStreamReaderPrivate::parseCharacters()
{
    const size_t start = m_text.size();
    bool whitespace = true;
    for (;;) {
        // The block scan reads m_buf directly, which is right only while no entity frame is open;
        // otherwise the next units come from the entity's value.
        if (m_frames.empty()) {
            const char16_t* b = m_buf.data();
            size_t i = m_pos;
            const size_t n = m_buf.size();
            size_t runStart = i;
            // Stays -1 if the scan uses up the buffer. A NUL unit sets it to 0, which still counts
            // as a stop and is refused further down.
            int stop = -1;
            while (i < n) {
                const char16_t c = b[i];
                if (c < 128) {
                    switch (kContent.cls[c]) {
                    case CPlain:
                        whitespace = false;
                        ++i;
                        continue;
                    case CSpace:
                        ++i;
                        continue;
                    case CLineFeed:
                        ++i;
                        ++m_lineCount;
                        // Kept as an absolute offset, m_base plus the index in the buffer, so it
                        // does not depend on where the buffer currently begins.
                        m_lineStart = m_base + int64_t(i);
                        continue;
                    case CReturn:
                        stop = '\r';
                        break;
                    default:
                        stop = c;
                        break;
                    }
                    break;
                }
                if (c >= 0xFFFE) {
                    stop = c;
                    break;
                }
                whitespace = false;
                ++i;
            }
            // The run is saved and m_pos moved before next() or refill() is called, since both
            // work from the reader's own position and not from the local index.
            m_text.append(b + runStart, i - runStart);
            m_pos = i;
            if (stop == '\r') {
                if (next() < 0)
                    return premature();
                // Whatever next() consumed for the line break, exactly one line feed is stored.
                // The whitespace flag is left as it was.
                m_text += u'\n';
                continue;
            }
            if (stop < 0) {
                if (!refill()) {
                    if (m_error)
                        return false;
                    // For a checker the end of the buffer is the end of the entity's value, so the
                    // text so far is a finished token and not a truncated one.
                    if (m_isEntityChecker)
                        break;
                    return premature();
                }
                continue;
            }
        }
        const int c = peek();
        if (c < 0) {
            if (m_error)
                return false;
            if (m_isEntityChecker)
                break;
            return premature();
        }
        if (c == '<')
            break;
        if (c == '&') {
            const size_t depth = m_frames.size();
            // Remembers where the "&" stands so the reader can go back to it: an index into the
            // value inside an entity, an absolute offset otherwise. The absolute form is turned
            // back by subtracting the m_base valid at that time.
            const int64_t at = depth ? int64_t(m_frames.back().pos) : position();
            const size_t before = m_text.size();
            bool unresolved = false;
            if (!parseReferenceInContent(&unresolved))
                return false;
            if (unresolved) {
                // No text precedes the reference, so the EkXmlEntityReference token set by
                // parseReferenceInContent is the result.
                if (before == start)
                    return true;
                // The text so far is a token of its own; the reference follows it.
                m_text.resize(before);
                // Undoes the reference token. For "ab&x;" with x undeclared, this call yields "ab"
                // and the next one reads "&x;" again and reports it.
                m_name = SEkXmlSpan();
                m_type = EkXmlNoToken;
                if (depth)
                    m_frames.back().pos = size_t(at);
                else
                    m_pos = size_t(at - m_base);
                break;
            }
            // Text put in directly by a reference counts as non-white even if it is a space, as
            // with "&#32;". An entity that was entered has added nothing yet; its own text is
            // judged as it is read.
            if (m_text.size() > before)
                whitespace = false;
            continue;
        }
        if (c == ']') {
            const int d = peekAt(1);
            // Whether "]" is plain text depends on the two units after it, so the decision waits
            // for more data unless the source has ended.
            if (d == -1 && !atFinalEnd())
                return premature();
            if (d == ']') {
                const int e = peekAt(2);
                if (e == -1 && !atFinalEnd())
                    return premature();
                if (e == '>')
                    return raise("Sequence ']]>' not allowed in content.");
            }
            m_text += char16_t(next());
            whitespace = false;
            continue;
        }
        if ((c < 0x20 && !isSpace(c)) || c >= 0xFFFE)
            return syntaxError(kMany);
        // Inside an entity's text: line breaks are data, everything else plain.
        if (!m_frames.empty()) {
            SFrame& frame = m_frames.back();
            const std::u16string& value = frame.entity->value;
            size_t i = frame.pos;
            for (; i < value.size(); ++i) {
                const char16_t u = value[i];
                if (u == '<' || u == '&' || u == ']' || (u < 0x20 && !isSpace(u)) || u >= 0xFFFE)
                    break;
                whitespace = whitespace && isSpace(u);
            }
            // Copies the run in one piece. A unit that stopped the loop is left at frame.pos for
            // the next pass to handle.
            m_text.append(value, frame.pos, i - frame.pos);
            frame.pos = i;
        }
    }
    // Nothing was collected, so m_type is not touched and parseContent goes round again.
    if (m_text.size() == start)
        return true;
    m_type = EkXmlCharacters;
    m_textSpan = SEkXmlSpan{int(start), int(m_text.size() - start)};
    m_isWhitespace = whitespace;
    return true;
}

// Gathers all letters and digits first and judges them afterwards, so "&#12z;" is reported as an
// invalid reference and not as a syntax error. The character is appended to out as one or two
// UTF-16 units.
bool CEkXmlStreamReaderPrivate::parseCharacterReference(std::u16string& out, bool* done)
{
    // After "&#": letters and digits up to ";".
    *done = false;
    std::u16string digits;
    for (;;) {
        const int c = peek();
        const int t = terminalOf(c);
        if (t == TLetter || t == TDigit) {
            digits += char16_t(next());
            continue;
        }
        if (c == ';' && !digits.empty())
            break;
        return syntaxError(T(TLetter) | T(TDigit) | (digits.empty() ? 0 : T(TSemicolon)));
    }
    next();
    // Only a lower-case "x" selects hexadecimal; the digits after it may be in either case.
    const bool hex = digits[0] == 'x';
    uint64_t value = 0;
    // At least one digit must remain after the "x", so "&#x;" fails.
    bool ok = digits.size() > (hex ? 1u : 0u);
    for (size_t i = hex ? 1 : 0; ok && i < digits.size(); ++i) {
        const char16_t c = digits[i];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            v = (c | 0x20) - 'a' + 10;
        else
            v = -1;
        if (v < 0) {
            ok = false;
            break;
        }
        // The check after each digit keeps the value within 32 bits, so the next multiplication
        // cannot overflow the 64-bit variable however many digits follow.
        value = value * (hex ? 16 : 10) + uint64_t(v);
        if (value > 0xFFFFFFFFull)
            ok = false;
    }
    if (!ok || value == 0xFFFE || value == 0xFFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        value > 0x10FFFF || (value < 0x20 && value != 9 && value != 10 && value != 13))
        return raise("Invalid character reference.");
    if (value < 0x10000) {
        out += char16_t(value);
    }
    else {
        // Builds a surrogate pair; 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset.
        // For 0x1F600 the high unit is 0x7D + 0xD7C0 = 0xD83D and the low unit 0xDC00 + 0x200 =
        // 0xDE00.
        out += char16_t((value >> 10) + 0xD7C0);
        out += char16_t(0xDC00 + (value & 0x3FF));
    }
    *done = true;
    return true;
}

bool CEkXmlStreamReaderPrivate::parseReferenceName(std::u16string& name)
{
    // After "&" or "%": a name and ";".
    int start, len, prefixLen;
    if (!scanName(&start, &len, &prefixLen, T(THash) | T(TLetter)))
        return false;
    name.assign(m_text, size_t(start), size_t(len));
    // scanName puts the name into m_text, which serves only as scratch space here; cutting it back
    // keeps the name out of the token's text.
    m_text.resize(size_t(start));
    return expect(';', T(TSemicolon));
}

// Starts reading from the entity's value by pushing a frame. The referenced flag stays set on
// return, so meeting the same entity while it is being read is recognised as recursion.
bool CEkXmlStreamReaderPrivate::enterEntity(SEntity* entity)
{
    if (entity->referenced)
        return raise("Recursive entity detected.");
    if (m_frames.size() >= size_t(kMaxEntityDepth))
        return raise("Entity references are nested too deeply.");
    *m_sharedExpanded += int64_t(entity->value.size());
    // The counter grows with each expansion, not once per entity: a value of 1000 units used 50
    // times costs 50000.
    if (*m_sharedExpanded > kMaxExpandedUnits)
        return raise("Entity expansion exceeds the size limit.");
    entity->referenced = true;
    m_frames.push_back({entity, 0});
    return true;
}

bool CEkXmlStreamReaderPrivate::parseReferenceInContent(bool* unresolved)
{
    *unresolved = false;
    const size_t echoMark = m_dtdText.size();
    next(); // "&"
    if (peek() == '#') {
        next();
        bool done;
        return parseCharacterReference(m_text, &done);
    }
    std::u16string name;
    if (!parseReferenceName(name))
        return false;
    m_dtdText.resize(echoMark);
    auto it = m_generalEntities.find(name);
    if (it == m_generalEntities.end()) {
        if (entitiesMustBeDeclared())
            return raise("Entity '%1' not declared.", name);
        // The name is stored in m_text so that the token can refer to it by span. parseCharacters
        // takes this back if text came before the reference.
        m_name = appendText(name);
        m_type = EkXmlEntityReference;
        *unresolved = true;
        return true;
    }
    SEntity* entity = it->second.get();
    if (entity->unparsed)
        return raise("Reference to unparsed entity '%1'.", name);
    if (!entity->parsed && !testEntityValue(entity))
        return false;
    // A literal value is copied without being scanned, so a "<" or "&" in it is data and not
    // markup.
    if (entity->literal) {
        m_text += entity->value;
        return true;
    }
    // An entity without a value of its own contributes nothing, and reading goes on after the
    // reference.
    if (!entity->hasValue)
        return true;
    return enterEntity(entity);
}

bool CEkXmlStreamReaderPrivate::entitiesMustBeDeclared() const
{
    // A checker is not given the entity tables, so it must let unknown names pass. Otherwise a
    // declaration is demanded in a standalone document, or when no external subset or parameter
    // reference could have held one.
    return !m_isEntityChecker &&
           (m_standalone ||
            !(m_hasExternalSubset || m_parameterReferenceSeen || m_unreadReferenceSeen));
}

// Runs a second reader over the value as if it were element content, to prove that it is well
// formed on its own: "<b>x</b>" passes, a lone "</b>" does not.
bool CEkXmlStreamReaderPrivate::testEntityValue(SEntity* entity)
{
    // Set before the test, so the value is checked only once.
    entity->parsed = true;
    if (entity->value.empty())
        return true;
    m_checker = std::make_unique<CEkXmlStreamReaderPrivate>();
    CEkXmlStreamReaderPrivate& checker = *m_checker;
    checker.m_isEntityChecker = true;
    checker.m_phase = PhaseContent;
    checker.setLockedUtf8();
    checker.m_sourceFinal = true;
    checker.m_buf = entity->value;
    // Sharing the pointer makes expansions inside the checker count towards the same limit.
    checker.m_sharedExpanded = m_sharedExpanded;
    for (;;) {
        const int type = checker.readNext();
        if (type == EkXmlInvalid || type == EkXmlEndDocument)
            break;
    }
    // The result is taken before reset() destroys the checker.
    const bool ok = checker.m_type == EkXmlEndDocument;
    m_checker.reset();
    if (!ok)
        return raise("Invalid entity value.");
    return true;
}

// Appends the entity's value to out and replaces the references in it by recursion. Depth starts
// at 1 and may reach kMaxEntityDepth, the same number of levels that enterEntity allows.
bool CEkXmlStreamReaderPrivate::expandInAttribute(SEntity* entity, std::u16string& out, int depth)
{
    if (entity->referenced)
        return raise("Recursive entity detected.");
    if (depth > kMaxEntityDepth)
        return raise("Entity references are nested too deeply.");
    *m_sharedExpanded += int64_t(entity->value.size());
    if (*m_sharedExpanded > kMaxExpandedUnits)
        return raise("Entity expansion exceeds the size limit.");
    entity->referenced = true;
    const std::u16string& v = entity->value;
    bool ok = true;
    for (size_t i = 0; ok && i < v.size(); ++i) {
        const char16_t c = v[i];
        if (c == '\n' || c == '\r') {
            out += u' ';
            continue;
        }
        const size_t semi = c == '&' ? v.find(u';', i) : std::u16string::npos;
        if (semi == std::u16string::npos) {
            out += c;
            continue;
        }
        std::u16string name = v.substr(i + 1, semi - i - 1);
        if (!name.empty() && name[0] == '#') {
            // Left in the text by an escaped ampersand: a character reference.
            out.append(v, i, semi - i + 1);
            i = semi;
            continue;
        }
        // Moves to the ";" so that the loop's increment continues after it. In "a&b;c" the name is
        // "b", and the scan resumes at "c".
        i = semi;
        auto it = m_generalEntities.find(name);
        if (it == m_generalEntities.end()) {
            if (entitiesMustBeDeclared())
                ok = raise("Entity '%1' not declared.", name);
            else
                out += u'&' + name + u';';
            continue;
        }
        SEntity* inner = it->second.get();
        if (inner->unparsed || !inner->hasValue)
            ok = raise("Reference to external entity '%1' in attribute value.", name);
        else if (!inner->parsed && !testEntityValue(inner))
            ok = false;
        else if (inner->literal)
            out += inner->value;
        else
            ok = expandInAttribute(inner, out, depth + 1);
    }
    // Cleared on failure as well as success. The flag marks only entities still being expanded, so
    // using one twice side by side, as in "&a;&a;", is not recursion.
    entity->referenced = false;
    return ok;
}

// Leaves the value in m_text and returns its offset and length; an offset stays valid while m_text
// grows. The caller removes the text if it does not belong to the token.
bool CEkXmlStreamReaderPrivate::parseAttributeValue(int* start, int* len)
{
    const int quote = peek();
    if (quote != '"' && quote != '\'')
        return syntaxError(T(TQuote) | T(TDoubleQuote));
    next();
    *start = int(m_text.size());
    for (;;) {
        // The block copy goes around next(), so it is not used while the DOCTYPE text is being
        // echoed or an entity frame is being read.
        if (m_frames.empty() && !m_echo) {
            const char16_t* b = m_buf.data();
            size_t i = m_pos;
            const size_t n = m_buf.size();
            while (i < n) {
                const char16_t c = b[i];
                if (c == quote || c == '<' || c == '&' || c < 0x20 || c >= 0xFFFE)
                    break;
                ++i;
            }
            m_text.append(b + m_pos, i - m_pos);
            m_pos = i;
        }
        const int c = peek();
        if (c < 0)
            return premature();
        if (c == quote) {
            next();
            break;
        }
        if (c == '<')
            return syntaxError(kMany);
        if (isSpace(c)) {
            const int d = next();
            if (d < 0)
                return premature();
            // With normalization on, a tab or line break becomes a space; runs are not collapsed
            // here.
            m_text += m_normalizeAttributes ? u' ' : char16_t(d);
            continue;
        }
        if (c < 0x20 || c >= 0xFFFE)
            return syntaxError(kMany);
        if (c != '&') {
            m_text += char16_t(next());
            continue;
        }
        const size_t echoMark = m_dtdText.size();
        next();
        if (peek() == '#') {
            next();
            bool done;
            if (!parseCharacterReference(m_text, &done))
                return false;
            if (m_echo) {
                m_dtdText.resize(echoMark);
                m_dtdText += m_text.back();
            }
            continue;
        }
        std::u16string name;
        if (!parseReferenceName(name))
            return false;
        auto it = m_generalEntities.find(name);
        if (it == m_generalEntities.end()) {
            if (entitiesMustBeDeclared())
                return raise("Entity '%1' not declared.", name);
            m_text += u'&' + name + u';';
            continue;
        }
        SEntity* entity = it->second.get();
        if (entity->unparsed || !entity->hasValue)
            return raise("Reference to external entity '%1' in attribute value.", name);
        if (!entity->parsed && !testEntityValue(entity))
            return false;
        // Either way the replacement goes directly into m_text and is not scanned again by this
        // loop, so a quote inside an entity's value does not end the attribute.
        if (entity->literal)
            m_text += entity->value;
        else if (!expandInAttribute(entity, m_text, 1))
            return false;
    }
    *len = int(m_text.size()) - *start;
    return true;
}
