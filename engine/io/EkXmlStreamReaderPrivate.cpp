/*
 * Turns bytes from a buffer or a device into XML tokens, one per readNext call. Bytes are decoded
 * into m_buf and read through peek and next; while an entity is open, its text on the frame stack
 * is read first. Token texts are gathered in m_text and handed out as positions in it, which hold
 * until resetToken clears it. When input runs out inside a token, premature() raises a special
 * error, readNext rolls back to its checkpoint, and a later call parses the token again from its
 * start. The tag and namespace stacks are not part of the checkpoint, so they change only after a
 * tag has been read to its end. Any other error is final.
 */
#include "engine/io/EkXmlStreamReaderPrivate.h"

#include "engine/core/EkByteArray.h"
#include "engine/core/EkString.h"
#include "engine/core/EkTextDecoder.h"
#include "engine/io/EkXmlCharClasses.h"
#include "engine/io/EkXmlGrammar.h"

#include <algorithm>
#include <cstring>

using namespace EkXml;

namespace {

const char16_t kXmlNamespace[] = u"http://www.w3.org/XML/1998/namespace";
const char16_t kXmlnsNamespace[] = u"http://www.w3.org/2000/xmlns/";

// Content scanner classes of the ASCII units.
enum ContentClass : unsigned char { CPlain, CSpace, CLineFeed, CReturn, CStop };

// Tells parseCharacters what to do with an ASCII unit: plain units, blanks and line feeds are run
// over in its inner loop, a carriage return or stop unit ends the run. "]" stops because it may
// begin the forbidden "]]>", while ">" alone is plain.
struct SContentTable {
    unsigned char cls[128];
    SContentTable()
    {
        // Tab, line feed and carriage return are below 0x20 too and become stops here, so the
        // assignments below have to come after this pass.
        for (int c = 0; c < 128; ++c)
            cls[c] = c < 0x20 ? CStop : CPlain;
        cls[int(' ')] = cls[int('\t')] = CSpace;
        cls[int('\n')] = CLineFeed;
        cls[int('\r')] = CReturn;
        cls[int('<')] = cls[int('&')] = cls[int(']')] = CStop;
    }
};
const SContentTable kContent;

// Name scanner delimiters (besides a second colon).
struct SNameTable {
    bool stop[128];
    SNameTable()
    {
        std::memset(stop, 0, sizeof stop);
        // The colon is left out because scanName must note where it stands. The table has 128
        // entries, so a unit has to be tested against 128 before it is looked up.
        for (const char* p = " \t\r\n&#'\"<>[]=%/;?!^|,()+*"; *p; ++p)
            stop[static_cast<unsigned char>(*p)] = true;
    }
};
const SNameTable kName;

} // namespace

CEkXmlStreamReaderPrivate::CEkXmlStreamReaderPrivate()
{
    // This entry stays at the bottom of the stack: a tag's namespaceCount is taken after it was
    // pushed, so no resize on leaving an element removes it.
    m_namespaces.push_back({u"xml", kXmlNamespace});
    static const char16_t* const predefined[5][2] = {
        {u"lt", u"<"}, {u"gt", u">"}, {u"amp", u"&"}, {u"apos", u"'"}, {u"quot", u"\""}};
    for (const auto& p : predefined) {
        auto entity = std::make_unique<SEntity>();
        entity->name = p[0];
        entity->value = p[1];
        // Marked literal, the value is added to the text as data, so "&lt;" gives a "<" that does
        // not open a tag. Marked parsed, it skips testEntityValue, which would reject a lone "<".
        entity->hasValue = entity->literal = entity->parsed = true;
        m_generalEntities.emplace(entity->name, std::move(entity));
    }
    m_text.reserve(256);
    // A reader counts expanded entity text in its own counter, except a checker made by
    // testEntityValue, which is pointed at its owner's.
    m_sharedExpanded = &m_expanded;
}

CEkXmlStreamReaderPrivate::~CEkXmlStreamReaderPrivate() = default;

// ---------------------------------------------------------------------------
// Input and decoding

void CEkXmlStreamReaderPrivate::addData(const char* data, size_t size)
{
    m_pending.append(data, size);
}

void CEkXmlStreamReaderPrivate::setDevice(ReadFunction read, AtEndFunction atEnd)
{
    m_read = std::move(read);
    m_deviceAtEnd = std::move(atEnd);
    m_hasDevice = true;
}

void CEkXmlStreamReaderPrivate::setLockedUtf8()
{
    // With the encoding locked from the start, the first bytes are not examined, and an encoding
    // named in the XML declaration is checked but not applied.
    m_mib = CEkTextDecoder::Utf8Mib;
    m_locked = true;
}

bool CEkXmlStreamReaderPrivate::refill()
{
    // Goes on until m_buf has grown, because a piece may decode to nothing, for example while
    // fewer than four bytes are there to detect the encoding. False means no more text for now, or
    // an error; callers tell the two apart by m_error.
    for (;;) {
        if (m_refused || m_error)
            return false;
        const char* data;
        size_t size;
        if (m_hasDevice) {
            m_chunk.resize(8192);
            const int64_t n = m_read(&m_chunk[0], 8192);
            data = m_chunk.data();
            // A result of 0 or less means no data at the moment. m_inputEnd is cleared again when
            // a later call decodes something.
            size = n > 0 ? size_t(n) : 0;
        }
        else {
            // The data buffer is decoded in slices, so the decoded text never
            // holds much more than the token being read.
            data = m_pending.data() + m_pendingPos;
            size = std::min(m_pending.size() - m_pendingPos, size_t(65536));
            m_pendingPos += size;
        }
        if (size == 0) {
            m_inputEnd = true;
            return false;
        }
        // Before the lock nothing is dropped, since m_buf may still be rebuilt from m_raw. m_base
        // takes up what is dropped, so m_base plus an index keeps its meaning: after dropping 100
        // units from base 0, index 120 becomes 20 and still stands for 120. Indexes and pointers
        // into m_buf held across a refill are stale.
        if (m_locked && m_checkpoint.pos > 0) {
            // Text before the token being read is never needed again.
            const size_t drop = m_checkpoint.pos;
            m_buf.erase(0, drop);
            m_base += int64_t(drop);
            m_pos -= drop;
            m_checkpoint.pos = 0;
        }
        const size_t before = m_buf.size();
        const bool decoded = decodePending(data, size);
        // Cleared only after decoding, because data points into m_pending.
        if (!m_hasDevice && m_pendingPos == m_pending.size()) {
            m_pending.clear();
            m_pendingPos = 0;
        }
        if (!decoded) {
            m_buf.resize(before); // nothing of a badly encoded piece is read
            return false;
        }
        if (m_buf.size() > before) {
            m_inputEnd = false;
            return true;
        }
    }
}

// Until the encoding is locked, all bytes are also kept in m_raw, so that the text can be decoded
// again once the XML declaration names another encoding. The first decoding starts from m_raw and
// not from data, because earlier short pieces may be waiting there.
bool CEkXmlStreamReaderPrivate::decodePending(const char* data, size_t size)
{
    if (!m_locked)
        m_raw.append(data, size);
    if (!m_mib) {
        // Four bytes are needed for the tests below. The shortest document, "<a/>", has just that
        // many.
        if (m_raw.size() < 4)
            return true;
        const auto* b = reinterpret_cast<const unsigned char*>(m_raw.data());
        // These are the byte order marks of UTF-16 and UTF-32, and "<" as it appears in those
        // encodings without a mark. Little-endian UTF-32 needs no test of its own, as its first
        // two bytes equal those of little-endian UTF-16.
        const bool refused = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                             (b[0] == 0x3C && b[1] == 0x00) || (b[0] == 0x00 && b[1] == 0x3C) ||
                             (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) ||
                             (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0x3C);
        if (refused) {
            m_refused = true;
            return false;
        }
        m_mib = CEkTextDecoder::Utf8Mib;
        decodeBytes(m_raw.data(), m_raw.size());
    }
    else {
        decodeBytes(data, size);
    }
    // Before the lock a failure is only remembered, since the bytes may have been decoded as UTF-8
    // ahead of a declaration that names another encoding. readNext looks at the flag when it
    // locks.
    if (m_locked && m_decoderFailed) {
        raise("Encountered incorrectly encoded content.");
        return false;
    }
    return true;
}

void CEkXmlStreamReaderPrivate::decodeBytes(const char* data, size_t size)
{
    // The decoder is created with the encoding in m_mib and then kept, so changing m_mib has an
    // effect only after m_decoder is reset.
    if (!m_decoder)
        m_decoder = std::make_unique<CEkTextDecoder>(m_mib);
    const CEkString text = m_decoder->toUnicode(data, int(size));
    m_buf.append(text.utf16(), size_t(text.size()));
    m_decoderFailed = m_decoder->hasFailure();
}

bool CEkXmlStreamReaderPrivate::availableSlow()
{
    // Entities that have been read to the end are closed here, one after the other, before the
    // document text goes on. An entity thus stays open, and counts as referenced, until the next
    // unit is asked for.
    for (;;) {
        if (!m_frames.empty()) {
            if (m_frames.back().pos < m_frames.back().entity->value.size())
                return true;
            popFrame();
            continue;
        }
        if (m_pos < m_buf.size())
            return true;
        if (!refill())
            return false;
    }
}

void CEkXmlStreamReaderPrivate::popFrame()
{
    // Clearing the mark allows the entity to be used again further on; only a use within itself is
    // recursion.
    m_frames.back().entity->referenced = false;
    m_frames.pop_back();
}

int CEkXmlStreamReaderPrivate::peekSlow()
{
    if (!available())
        return -1;
    if (!m_frames.empty())
        return m_frames.back().entity->value[m_frames.back().pos];
    return m_buf[m_pos];
}

// Looks ahead without consuming. -1 means that more input may be needed, which callers turn into
// premature(). -2 means the end of the entity's text, which matches no character and so fails as a
// normal mismatch.
int CEkXmlStreamReaderPrivate::peekAt(size_t ahead)
{
    if (!available())
        return -1;
    if (!m_frames.empty()) {
        const SFrame& f = m_frames.back();
        // Constructs never run past the end of an entity's text.
        return f.pos + ahead < f.entity->value.size() ? f.entity->value[f.pos + ahead] : -2;
    }
    while (m_pos + ahead >= m_buf.size()) {
        if (!refill())
            return -1;
    }
    return m_buf[m_pos + ahead];
}

// Takes one unit, with "\r\n" and a lone "\r" in the document both given as one "\n". Entity text
// is passed on as it is and does not move the line count.
int CEkXmlStreamReaderPrivate::nextSlow()
{
    if (!available())
        return -1;
    int c;
    if (!m_frames.empty()) {
        c = m_frames.back().entity->value[m_frames.back().pos++];
    }
    else {
        c = m_buf[m_pos++];
        if (c == '\r') {
            // A carriage return at the end of the input waits for what follows.
            if (m_pos >= m_buf.size() && !refill() && !atFinalEnd()) {
                // The carriage return is given back so that a retry meets it again. Reported as a
                // line feed now, it would count as two breaks if the next piece began with "\n".
                --m_pos;
                return -1;
            }
            if (m_pos < m_buf.size() && m_buf[m_pos] == '\n')
                ++m_pos;
            c = '\n';
            lineBreak();
        }
        else if (c == '\n') {
            lineBreak();
        }
    }
    // While m_echo is set, what is read is also collected as DTD text. Code that moves m_pos
    // itself must add to m_dtdText as well.
    if (m_echo)
        m_dtdText += char16_t(c);
    return c;
}

void CEkXmlStreamReaderPrivate::skip(size_t n)
{
    while (n--)
        next();
}

// ---------------------------------------------------------------------------
// Checkpoints and errors

void CEkXmlStreamReaderPrivate::checkpoint()
{
    // Besides marking where a retry starts, this position tells refill how much decoded text it
    // may drop.
    m_checkpoint.pos = m_pos;
    m_checkpoint.lineCount = m_lineCount;
    m_checkpoint.lineStart = m_lineStart;
    m_checkpoint.textLen = m_text.size();
    m_checkpoint.dtdTextLen = m_dtdText.size();
    // The saved frames are tested too, so that a list left from an earlier token is emptied once
    // the entities are closed.
    if (!m_frames.empty() || !m_checkpoint.frames.empty())
        m_checkpoint.frames = m_frames;
    // Saved so that entity text expanded by an attempt that is rolled back does not count twice
    // toward the limit.
    m_checkpoint.expanded = *m_sharedExpanded;
}

void CEkXmlStreamReaderPrivate::rollback()
{
    // All current marks are cleared before the saved ones are set. An entity may be in both lists,
    // and the other order would leave it open but unmarked.
    for (const SFrame& f : m_frames)
        f.entity->referenced = false;
    m_frames = m_checkpoint.frames;
    for (const SFrame& f : m_frames)
        f.entity->referenced = true;
    m_pos = m_checkpoint.pos;
    m_lineCount = m_checkpoint.lineCount;
    m_lineStart = m_checkpoint.lineStart;
    m_text.resize(m_checkpoint.textLen);
    m_dtdText.resize(m_checkpoint.dtdTextLen);
    // Outside the subset phase the construct is read again from its beginning, so DTD text
    // gathered by the failed attempt is dropped.
    if (m_phase != PhaseSubset) {
        m_echo = false;
        m_dtdText.clear();
    }
    *m_sharedExpanded = m_checkpoint.expanded;
}

bool CEkXmlStreamReaderPrivate::premature()
{
    // A refused encoding also shows up as missing input, but more data would not help, so it
    // becomes a final error.
    if (m_refused)
        return raise("Unsupported bom!");
    if (!m_error)
        raise(u"Premature end of document.", EkXmlErrorPrematureEnd);
    return false;
}

bool CEkXmlStreamReaderPrivate::raise(const std::u16string& message, int kind)
{
    // The first final error is kept. A premature end may still be replaced by a final error.
    if (m_error && m_error != EkXmlErrorPrematureEnd)
        return false;
    m_error = kind;
    m_errorString = message;
    m_type = EkXmlInvalid;
    return false;
}

bool CEkXmlStreamReaderPrivate::raise(const char* message, std::u16string_view arg)
{
    std::u16string text = fromAscii(message);
    // Only the first "%1" is replaced, so a name that itself contains "%1" goes into the message
    // unchanged.
    const size_t at = text.find(u"%1");
    if (at != std::u16string::npos)
        text.replace(at, 2, arg);
    return raise(text);
}

// Sorts a unit into the classes used for syntax checks and messages. Spaces are tested before
// control characters because tab and line breaks are below 0x20. What has no class of its own
// counts as a letter, so a name accepted by scanName still needs the NCName check.
int CEkXmlStreamReaderPrivate::terminalOf(int c) const
{
    if (c < 0)
        return TEnd;
    if (isSpace(c))
        return TSpace;
    if (c < 0x20)
        return TControl;
    if (c >= 0xFFFE)
        return TNonChar;
    if (c >= '0' && c <= '9')
        return TDigit;
    switch (c) {
    case '<':
        return TLess;
    case '>':
        return TGreater;
    case '&':
        return TAmp;
    case '#':
        return THash;
    case '\'':
        return TQuote;
    case '"':
        return TDoubleQuote;
    case '[':
        return TLBracket;
    case ']':
        return TRBracket;
    case '(':
        return TLParen;
    case ')':
        return TRParen;
    case '|':
        return TPipe;
    case '=':
        return TEqual;
    case '%':
        return TPercent;
    case '/':
        return TSlash;
    case ':':
        return TColon;
    case ';':
        return TSemicolon;
    case ',':
        return TComma;
    case '-':
        return TDash;
    case '+':
        return TPlus;
    case '*':
        return TStar;
    case '.':
        return TDot;
    case '?':
        return TQuestion;
    case '!':
        return TBang;
    default:
        return TLetter;
    }
}

bool CEkXmlStreamReaderPrivate::syntaxError(uint64_t expected)
{
    const int c = peek();
    // Running out of input is not a syntax error: the expected unit may still arrive.
    if (c == -1)
        return premature();
    const char* got = kTerminalText[terminalOf(c)];
    std::vector<const char*> names;
    // Collecting stops at four names, as more than three lead to the short "Unexpected" form
    // anyway. Classes without a text are passed over.
    for (int t = 0; t < TCount && names.size() < 4; ++t) {
        if ((expected & T(t)) && kTerminalText[t])
            names.push_back(kTerminalText[t]);
    }
    std::string message;
    if (names.empty() || names.size() > 3) {
        message = "Unexpected '";
    }
    else {
        message = "Expected ";
        for (size_t i = 0; i < names.size(); ++i) {
            // Two names give "'a' or 'b'", three give "'a', 'b', or 'c'".
            if (i > 0)
                message += names.size() == 2 ? " or " : (i + 1 == names.size() ? ", or " : ", ");
            message += "'";
            message += names[i];
            message += "'";
        }
        message += ", but got '";
    }
    message += got ? got : "";
    message += "'.";
    return raise(fromAscii(message.c_str()));
}

// ---------------------------------------------------------------------------
// Tokens

std::u16string_view CEkXmlStreamReaderPrivate::view(SEkXmlSpan s) const
{
    // A negative position marks a text that was not set. The view points into m_text and goes
    // stale when m_text grows.
    if (s.pos < 0)
        return {};
    return std::u16string_view(m_text.data() + s.pos, size_t(s.len));
}

SEkXmlSpan CEkXmlStreamReaderPrivate::appendText(std::u16string_view s)
{
    SEkXmlSpan span{int(m_text.size()), int(s.size())};
    m_text.append(s);
    return span;
}

void CEkXmlStreamReaderPrivate::resetToken()
{
    m_name = m_prefix = m_qualifiedName = m_namespaceUri = m_textSpan = m_piTarget = m_piData =
        m_version = m_encoding = m_dtdName = m_dtdPublicId = m_dtdSystemId = SEkXmlSpan();
    m_isWhitespace = true;
    m_isCDATA = false;
    m_isEmptyElement = false;
    m_attributes.clear();
    m_tagNamespaceDeclarations.clear();
    m_entityDeclarations.clear();
    m_notationDeclarations.clear();
    m_text.clear();
    m_pendingSpace.clear();
}

bool CEkXmlStreamReaderPrivate::atEnd() const
{
    // After the end of the document, or where the text broke off, the answer depends on whether
    // the source still has unread bytes. In the other states the end is reached when input has run
    // out or an error has occurred.
    if (m_inputEnd && (m_type == EkXmlEndDocument ||
                       (m_type == EkXmlInvalid && m_error == EkXmlErrorPrematureEnd)))
        return m_hasDevice ? m_deviceAtEnd() : m_pending.size() == m_pendingPos;
    return m_inputEnd || m_type == EkXmlInvalid;
}

int CEkXmlStreamReaderPrivate::readNext()
{
    // A premature end is cleared and parsing is tried again, in case data has been added. After
    // any other error the same answer is repeated.
    if (m_type == EkXmlInvalid) {
        if (m_error != EkXmlErrorPrematureEnd)
            return m_type;
        m_error = EkXmlErrorNone;
        m_errorString.clear();
        m_type = EkXmlNoToken;
        m_inputEnd = false;
    }
    if (m_phase == PhaseStart) {
        checkpoint();
        if (!startDocument() && m_error == EkXmlErrorPrematureEnd)
            rollback();
        return m_type;
    }
    if (m_phase == PhaseDone)
        return m_type;
    if (m_type == EkXmlStartElement && m_isEmptyElement) {
        // "<a/>": the end element follows at once with the same names.
        m_attributes.clear();
        // resetToken is not called here, because the end element reuses the name positions of the
        // start element and they point into m_text.
        m_tagNamespaceDeclarations.clear();
        m_isEmptyElement = false;
        // Both resizes have to come before pop_back, since tag refers to the stack's last entry.
        const STag& tag = m_tags.back();
        m_tagStore.resize(size_t(tag.storeStart));
        m_namespaces.resize(size_t(tag.namespaceCount));
        m_tags.pop_back();
        if (m_tags.empty() && !m_isEntityChecker)
            m_phase = PhaseEpilog;
        m_type = EkXmlEndElement;
        return m_type;
    }
    if (m_type == EkXmlStartDocument && !m_locked) {
        // The caller has seen the start of the document, so its encoding is settled and the raw
        // bytes are no longer needed. A decoding failure noted earlier now counts.
        m_locked = true;
        m_raw.clear();
        m_raw.shrink_to_fit();
        if (m_decoderFailed) {
            raise("Encountered incorrectly encoded content.");
            return m_type;
        }
    }
    resetToken();
    m_type = EkXmlNoToken;
    checkpoint();
    bool ok;
    switch (m_phase) {
    case PhaseSubset:
        ok = parseSubsetItem();
        break;
    case PhaseContent:
        ok = parseContent();
        break;
    default:
        ok = parseTopLevel();
        break;
    }
    // After a rollback m_type stays EkXmlInvalid with the premature error set, which is how the
    // next call knows to try again.
    if (!ok && m_error == EkXmlErrorPrematureEnd)
        rollback();
    else if (m_error)
        m_type = EkXmlInvalid; // an error met while reading ahead ends the token
    return m_type;
}

bool CEkXmlStreamReaderPrivate::startDocument()
{
    // Decides whether an XML declaration is there without consuming anything. At the first
    // difference the start of the document is reported and the text is left for the next call:
    // "<a>" is decided at its second character.
    static const char decl[] = "<?xml";
    for (size_t i = 0; i < 5; ++i) {
        const int c = peekAt(i);
        if (c == -1)
            return premature();
        if (c != decl[i]) {
            m_phase = PhaseProlog;
            m_type = EkXmlStartDocument;
            return true;
        }
    }
    const int c = peekAt(5);
    if (c == -1)
        return premature();
    m_phase = PhaseProlog;
    // "<?xml-stylesheet" also begins with these five characters, but it is a processing
    // instruction and is left in place.
    if (!isSpace(c)) {
        m_type = EkXmlStartDocument;
        return true;
    }
    if (!parseXmlDeclaration()) {
        // Back to the start phase, so that a retry after a premature end looks for the declaration
        // again.
        m_phase = PhaseStart;
        return false;
    }
    return true;
}

bool CEkXmlStreamReaderPrivate::skipSpace(bool* any)
{
    bool found = false;
    for (;;) {
        const int c = peek();
        if (!isSpace(c))
            break;
        // next() can fail even though peek() gave a space: a carriage return at the end of the
        // input waits for the unit after it.
        if (next() < 0)
            return premature();
        found = true;
        // White space outside the root element is kept here, as it gives no token of its own. c
        // was peeked before line breaks were folded, hence the change of "\r".
        if (m_phase == PhaseProlog || m_phase == PhaseEpilog)
            m_pendingSpace += char16_t(c == '\r' ? '\n' : c);
    }
    if (any)
        *any = found;
    return true;
}

bool CEkXmlStreamReaderPrivate::expect(char16_t c, uint64_t expectedMask)
{
    if (peek() != c)
        return syntaxError(expectedMask ? expectedMask : T(terminalOf(c)));
    next();
    return true;
}

// False is returned only for an error. A mismatch returns true with matched unset and consumes
// nothing, so the caller can try something else or report the unit that stands there.
bool CEkXmlStreamReaderPrivate::matchKeyword(const char* keyword, bool* matched)
{
    const size_t n = std::strlen(keyword);
    for (size_t i = 0; i < n; ++i) {
        const int c = peekAt(i);
        if (c == -1)
            return premature();
        if (c != keyword[i]) {
            *matched = false;
            return true;
        }
    }
    skip(n);
    *matched = true;
    return true;
}

bool CEkXmlStreamReaderPrivate::scanName(int* start, int* len, int* prefixLen, uint64_t expected)
{
    // A name starts with a unit of the letter class, taken even when it
    // would end a name ("^").
    if (terminalOf(peek()) != TLetter)
        return syntaxError(expected);
    *start = int(m_text.size());
    *prefixLen = 0;
    // For "xs:int" the colon sets prefixLen to 3, the prefix with its colon, and the end of the
    // method lowers it to 2, with len 6. A second colon ends the name.
    m_text += char16_t(next());
    for (;;) {
        if (m_frames.empty()) {
            // Taken anew on each round, since refill may move or shorten m_buf.
            const char16_t* b = m_buf.data();
            size_t i = m_pos;
            const size_t n = m_buf.size();
            bool stopped = false;
            while (i < n) {
                const char16_t c = b[i];
                if (c < 128 && kName.stop[c]) {
                    stopped = true;
                    break;
                }
                if (c == ':') {
                    if (*prefixLen) {
                        stopped = true;
                        break;
                    }
                    *prefixLen = int(m_text.size() + (i - m_pos)) - *start + 1;
                }
                ++i;
            }
            // The run is copied as a block without next(), so the echo is added by hand. Line
            // counting is not affected, because line breaks end a name.
            m_text.append(b + m_pos, i - m_pos);
            if (m_echo)
                m_dtdText.append(b + m_pos, i - m_pos);
            m_pos = i;
            if (stopped)
                break;
            if (!refill()) {
                if (m_error)
                    return false;
                // At the true end of the input the name is complete. Otherwise its rest may still
                // come, and the token is tried again later.
                if (atFinalEnd())
                    break;
                return premature();
            }
            continue;
        }
        const int c = peek();
        if (c < 0)
            break;
        if ((c < 128 && kName.stop[c]) || (c == ':' && *prefixLen))
            break;
        if (c == ':')
            *prefixLen = int(m_text.size()) - *start + 1;
        m_text += char16_t(next());
        if (m_frames.empty())
            continue;
    }
    *len = int(m_text.size()) - *start;
    // For "a:" followed by a space both lengths are 2. The colon is removed from m_text, from the
    // echo and from the place it was read from, so the caller finds it as the next unit.
    if (*prefixLen && *prefixLen == *len) {
        // A name may not end with its colon: the colon is given back.
        m_text.pop_back();
        --*len;
        *prefixLen = 0;
        if (m_frames.empty() && !m_echo) {
            --m_pos;
        }
        else if (!m_frames.empty()) {
            --m_frames.back().pos;
            if (m_echo)
                m_dtdText.pop_back();
        }
        else {
            --m_pos;
            m_dtdText.pop_back();
        }
    }
    if (*prefixLen)
        --*prefixLen; // length of the prefix without its colon
    return true;
}

// ---------------------------------------------------------------------------
// Document structure

bool CEkXmlStreamReaderPrivate::parseTopLevel()
{
    if (!skipSpace())
        return false;
    const int c = peek();
    if (c == -1) {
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
        // A document with nothing but white space is an error when the source is finished;
        // otherwise the root element may still arrive.
        if (atFinalEnd())
            return raise("Start tag expected.");
        return premature();
    }
    if (c != '<') {
        if (m_phase == PhaseProlog)
            return raise("Start tag expected.");
        return syntaxError(T(TEnd));
    }
    return parseMarkup(false);
}

// Loops because parseCharacters can succeed without a token, for example when a reference opens an
// entity whose text begins with "<". The next round then reads that markup from the entity.
bool CEkXmlStreamReaderPrivate::parseContent()
{
    for (;;) {
        const int c = peek();
        if (c == -1) {
            if (m_error)
                return false;
            // An entity value ends here with all its elements closed. With one still open, the
            // premature end below makes the check fail.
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

// Chooses the construct from the units after "<", which are only peeked at, so each parse method
// consumes its own opening. parseStartTag is the exception and starts after the "<".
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
            skip(2);
        }
        // "<!" has been consumed by now, so the message names the unit that follows it.
        return syntaxError(T(TDash) | T(TCData) | T(TDoctype));
    }
    next();
    if (terminalOf(c) == TLetter)
        return parseStartTag();
    return syntaxError(T(TQuestion) | T(TBang) | T(TLetter) | (inContent ? T(TSlash) : 0));
}

// Gathers text up to the next markup, across references and the entities they open, into one
// token. The fast loop below handles document text; what stops it, and all entity text, goes
// through the slower part.
bool CEkXmlStreamReaderPrivate::parseCharacters()
{
    const size_t start = m_text.size();
    bool whitespace = true;
    for (;;) {
        if (m_frames.empty()) {
            const char16_t* b = m_buf.data();
            size_t i = m_pos;
            const size_t n = m_buf.size();
            size_t runStart = i;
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
                        // The line start is an absolute position, so it stays right when refill
                        // drops text from m_buf.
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
            m_text.append(b + runStart, i - runStart);
            m_pos = i;
            if (stop == '\r') {
                // next() turns the carriage return and a following line feed into one line break
                // and counts the line.
                if (next() < 0)
                    return premature();
                m_text += u'\n';
                continue;
            }
            if (stop < 0) {
                if (!refill()) {
                    if (m_error)
                        return false;
                    // An entity value may end in plain text. In a document the root element is
                    // still open here, so more must follow.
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
            // In the document the position is kept as an absolute one, because reading the
            // reference may refill and shift m_buf.
            const int64_t at = depth ? int64_t(m_frames.back().pos) : position();
            const size_t before = m_text.size();
            bool unresolved = false;
            if (!parseReferenceInContent(&unresolved))
                return false;
            if (unresolved) {
                // With "ab&x;" and x unknown, the first call goes back to the "&" and returns
                // "ab". The second call meets the reference at once and returns it as a token.
                if (before == start)
                    return true;
                // The text so far is a token of its own; the reference follows it.
                m_text.resize(before);
                m_name = SEkXmlSpan();
                m_type = EkXmlNoToken;
                if (depth)
                    m_frames.back().pos = size_t(at);
                else
                    m_pos = size_t(at - m_base);
                break;
            }
            // Text from a character reference or a literal entity counts as non-blank even if it
            // is a space: "&#32;" makes isWhitespace false.
            if (m_text.size() > before)
                whitespace = false;
            continue;
        }
        // Taken one at a time, so that "]]>" is found wherever it begins: in "]]]>" the first
        // bracket is text and the second one raises the error.
        if (c == ']') {
            const int d = peekAt(1);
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
            // Copied as a run without next(); the frame position is moved by hand. Since "<", "&"
            // and "]" end the run, the checks above see them.
            m_text.append(value, frame.pos, i - frame.pos);
            frame.pos = i;
        }
    }
    // No text was gathered and m_type is still EkXmlNoToken, which makes parseContent go on.
    if (m_text.size() == start)
        return true;
    m_type = EkXmlCharacters;
    m_textSpan = SEkXmlSpan{int(start), int(m_text.size() - start)};
    m_isWhitespace = whitespace;
    return true;
}

// Reads the digits and appends the character as one or two UTF-16 units. Letters are gathered
// without a check, so "&#12z;" is reported as an invalid reference and not as a syntax error.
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
    const bool hex = digits[0] == 'x';
    uint64_t value = 0;
    // At least one digit is needed after the optional "x", so "&#x;" fails. An upper-case "X" is
    // not a hex mark and fails as a decimal digit.
    bool ok = digits.size() > (hex ? 1u : 0u);
    for (size_t i = hex ? 1 : 0; ok && i < digits.size(); ++i) {
        const char16_t c = digits[i];
        int v;
        // For "x41" this gives 4, then 4 * 16 + 1 = 65. Setting bit 0x20 folds "A" to "F" onto
        // lower case.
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
        value = value * (hex ? 16 : 10) + uint64_t(v);
        // Stopping above 32 bits keeps the next multiplication well inside 64 bits, however many
        // digits are given.
        if (value > 0xFFFFFFFFull)
            ok = false;
    }
    // Surrogates, the two non-characters, values past Unicode's end and control characters other
    // than tab, line feed and carriage return are refused.
    if (!ok || value == 0xFFFE || value == 0xFFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        value > 0x10FFFF || (value < 0x20 && value != 9 && value != 10 && value != 13))
        return raise("Invalid character reference.");
    if (value < 0x10000) {
        out += char16_t(value);
    }
    else {
        // Splits into a surrogate pair. 0xD7C0 is 0xD800 - 0x40, which takes off the 0x10000
        // offset: 0x1F600 >> 10 is 0x7D and gives 0xD83D, its low ten bits 0x200 give 0xDE00.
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
    // scanName writes to m_text, but the name is not part of the token's text, so it is moved out
    // and cut off again.
    name.assign(m_text, size_t(start), size_t(len));
    m_text.resize(size_t(start));
    return expect(';', T(TSemicolon));
}

// Opens the entity as the next source of text; the units are then read through peek and next. The
// mark set here stays until popFrame or rollback clears it.
bool CEkXmlStreamReaderPrivate::enterEntity(SEntity* entity)
{
    if (entity->referenced)
        return raise("Recursive entity detected.");
    if (m_frames.size() >= size_t(kMaxEntityDepth))
        return raise("Entity references are nested too deeply.");
    *m_sharedExpanded += int64_t(entity->value.size());
    // The depth limit does not bound the size: three levels with ten references each already make
    // 1000 copies. The total runs over the whole document.
    if (*m_sharedExpanded > kMaxExpandedUnits)
        return raise("Entity expansion exceeds the size limit.");
    entity->referenced = true;
    m_frames.push_back({entity, 0});
    return true;
}

// True with unresolved set means that an unknown name was left as a reference token. In the other
// cases text was appended, an entity was opened, or nothing was added.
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
        m_name = appendText(name);
        m_type = EkXmlEntityReference;
        *unresolved = true;
        return true;
    }
    SEntity* entity = it->second.get();
    if (entity->unparsed)
        return raise("Reference to unparsed entity '%1'.", name);
    // A value is checked at its first use and not when it is declared.
    if (!entity->parsed && !testEntityValue(entity))
        return false;
    if (entity->literal) {
        m_text += entity->value;
        return true;
    }
    // An entity without a value adds nothing to the content. In an attribute value the same
    // reference is an error.
    if (!entity->hasValue)
        return true;
    return enterEntity(entity);
}

bool CEkXmlStreamReaderPrivate::entitiesMustBeDeclared() const
{
    // An undeclared name is an error only if no declaration can have been left unread: in a
    // standalone document, or without an external subset or parameter references. The checker
    // knows just the predefined entities, so it accepts the other names.
    return !m_isEntityChecker &&
           (m_standalone ||
            !(m_hasExternalSubset || m_parameterReferenceSeen || m_unreadReferenceSeen));
}

// Reads the value with a second reader as if it were element content. References to declared
// entities are not followed there, so each of those is tested when it is used itself.
bool CEkXmlStreamReaderPrivate::testEntityValue(SEntity* entity)
{
    entity->parsed = true;
    if (entity->value.empty())
        return true;
    m_checker = std::make_unique<CEkXmlStreamReaderPrivate>();
    CEkXmlStreamReaderPrivate& checker = *m_checker;
    checker.m_isEntityChecker = true;
    checker.m_phase = PhaseContent;
    checker.setLockedUtf8();
    checker.m_sourceFinal = true;
    // The text is already decoded, so it goes straight into m_buf. With neither a device nor
    // pending bytes, refill then reports the end.
    checker.m_buf = entity->value;
    checker.m_sharedExpanded = m_sharedExpanded;
    for (;;) {
        const int type = checker.readNext();
        if (type == EkXmlInvalid || type == EkXmlEndDocument)
            break;
    }
    // Only a balanced value gets this far: "<b>x" ends with an open element and "x</b>" closes one
    // it did not open. No entity can therefore open or close an element of the text around it.
    const bool ok = checker.m_type == EkXmlEndDocument;
    m_checker.reset();
    if (!ok)
        return raise("Invalid entity value.");
    return true;
}

// Expands by recursion into out and not through the frame stack, so a quote or "<" in the value
// cannot end the attribute. With b as "x", the value "1&b;2" gives "1x2".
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
        // An "&" with no ";" after it is copied as plain text.
        const size_t semi = c == '&' ? v.find(u';', i) : std::u16string::npos;
        if (semi == std::u16string::npos) {
            out += c;
            continue;
        }
        // In "x&ab;y" i is 1 and semi is 4, so the name is the 2 units from index 2. i is then set
        // to the ";" and the loop steps past it.
        std::u16string name = v.substr(i + 1, semi - i - 1);
        if (!name.empty() && name[0] == '#') {
            // Left in the text by an escaped ampersand: a character reference.
            out.append(v, i, semi - i + 1);
            i = semi;
            continue;
        }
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
    // Released so that the same entity may appear again beside this use, as in "&a;&a;".
    entity->referenced = false;
    return ok;
}

bool CEkXmlStreamReaderPrivate::parseAttributeValue(int* start, int* len)
{
    const int quote = peek();
    if (quote != '"' && quote != '\'')
        return syntaxError(T(TQuote) | T(TDoubleQuote));
    next();
    *start = int(m_text.size());
    for (;;) {
        // The block copy is left out while echoing, because next() then has to collect each unit.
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
            // next() has already folded "\r\n", so a line break of two units becomes one space.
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
        if (entity->literal)
            m_text += entity->value;
        else if (!expandInAttribute(entity, m_text, 1))
            return false;
    }
    *len = int(m_text.size()) - *start;
    return true;
}

// Searches from the innermost declaration outward, so a prefix declared again hides the outer one.
// The result points into m_namespaces and is lost when that grows.
const CEkXmlStreamReaderPrivate::SNamespace*
CEkXmlStreamReaderPrivate::lookupNamespace(std::u16string_view prefix) const
{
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
    if (isDefault) {
        // The default namespace may be neither of the two reserved ones. An empty uri is allowed:
        // it is stored and hides an outer default.
        illegal = uri == kXmlnsNamespace || uri == kXmlNamespace;
    }
    else {
        const bool xmlPrefix = prefix == u"xml";
        const bool xmlUri = uri == kXmlNamespace;
        // The prefix "xml" and its namespace may be bound only to each other. A declared prefix
        // needs a uri, unlike the default.
        illegal =
            xmlPrefix != xmlUri || uri == kXmlnsNamespace || uri.empty() || prefix == u"xmlns";
    }
    if (illegal)
        return raise("Illegal namespace declaration.");
    return true;
}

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
            m_isEmptyElement = true;
            break;
        }
        // Attributes must be separated by white space: "<a b='1'c='2'>" fails at "c".
        if (!space || terminalOf(c) != TLetter)
            return syntaxError(T(TGreater) | T(TSlash) | (space ? T(TLetter) : 0));
        SRawAttribute a;
        if (!scanName(&a.qn, &a.qnLen, &a.prefixLen) || !skipSpace())
            return false;
        if (!expect('=', T(TEqual)) || !skipSpace() || !parseAttributeValue(&a.value, &a.valueLen))
            return false;
        raw.push_back(a);
    }
    // The whole tag has been read, so no premature end can follow and the namespace and tag stacks
    // may now change.
    if (m_tags.empty() && m_rootSeen && !m_isEntityChecker)
        return raise("Extra content at end of document.");

    // Builds the view from positions at each use, since appendText below may move m_text and leave
    // older views dangling.
    auto text = [this](int pos, int len) {
        return std::u16string_view(m_text.data() + pos, size_t(len));
    };
    // The size before this tag's declarations, to which the end element cuts the stack back.
    const int namespaceCount = int(m_namespaces.size());
    // Declarations are handled before any prefix is looked up, because they also hold for the
    // element's own name and for attributes written ahead of them, as in "<p:a p:b='1'
    // xmlns:p='u'>".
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
        m_tagNamespaceDeclarations.push_back(
            {isDefault ? SEkXmlSpan{a.qn, 0} : SEkXmlSpan{a.qn + 6, a.qnLen - 6},
             SEkXmlSpan{a.value, a.valueLen}});
    }
    std::u16string elementName;
    if (!m_attributeDeclarations.empty())
        elementName.assign(text(qnStart, qnLen));
    // Declared defaults for namespace declarations, then normalisation of
    // attributes declared with a type other than CDATA.
    if (!m_attributeDeclarations.empty()) {
        for (const SAttributeDeclaration& d : m_attributeDeclarations) {
            if (!d.isNamespaceDeclaration || !d.hasDefault || d.qualifiedName.empty() ||
                d.elementName != elementName)
                continue;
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
                // Copied because the result is appended to m_text, from which the value is read.
                // Runs of spaces shrink to one and those at the ends go: "  a  b " gives "a b".
                std::u16string v(text(a.value, a.valueLen));
                std::u16string simplified;
                for (size_t i = 0; i < v.size(); ++i) {
                    if (v[i] == ' ' && (simplified.empty() || simplified.back() == ' '))
                        continue;
                    simplified += v[i];
                }
                if (!simplified.empty() && simplified.back() == ' ')
                    simplified.pop_back();
                const SEkXmlSpan s = appendText(simplified);
                a.value = s.pos;
                a.valueLen = s.len;
                // The first declaration that matches the attribute decides.
                break;
            }
        }
    }
    // The element's namespace.
    const std::u16string_view elementPrefix = text(qnStart, prefixLen);
    const std::u16string_view localName =
        text(qnStart + (prefixLen ? prefixLen + 1 : 0), qnLen - (prefixLen ? prefixLen + 1 : 0));
    if ((prefixLen && !EkXmlIsNCName(elementPrefix.data(), int(elementPrefix.size()))) ||
        !EkXmlIsNCName(localName.data(), int(localName.size())))
        return raise("Invalid XML name.");
    // ns, and the uri taken from it below, point into m_namespaces, which must not change until
    // the tag has been stored. An element without a prefix and without a default declaration has
    // no namespace, which is no error.
    const SNamespace* ns = lookupNamespace(elementPrefix);
    if (prefixLen && !ns)
        return raise("Namespace prefix '%1' not declared", elementPrefix);
    m_qualifiedName = SEkXmlSpan{qnStart, qnLen};
    m_prefix = SEkXmlSpan{qnStart, prefixLen};
    m_name = SEkXmlSpan{qnStart + (prefixLen ? prefixLen + 1 : 0), int(localName.size())};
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
            // The default namespace does not apply to attributes without a prefix; their uri is
            // empty.
            attribute.namespaceUri = SEkXmlSpan{a.qn, 0};
        }
        // Compares local name and uri, not the written name: "p:x" and "q:x" clash when both
        // prefixes stand for the same uri.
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
        // The prefix is the beginning of the qualified name, so it shares that text and is not
        // appended again.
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
    STag tag;
    // Qualified name and uri are stored one after the other for the end tag, as m_text is cleared
    // for the next token. A 3-unit name and a 5-unit uri at 0 put uriStart at 3 and the next tag
    // at 8.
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

// The tag is read through its ">" before the stacks are changed, so a premature end leaves them
// whole for the retry.
bool CEkXmlStreamReaderPrivate::parseEndTag()
{
    skip(2); // "</"
    int qnStart, qnLen, prefixLen;
    if (!scanName(&qnStart, &qnLen, &prefixLen) || !skipSpace() || !expect('>', T(TGreater)))
        return false;
    if (m_tags.empty())
        return raise("Opening and ending tag mismatch.");
    // The end tag must repeat the start tag's name as written, prefix included; another prefix for
    // the same uri is a mismatch.
    const STag tag = m_tags.back();
    const std::u16string_view qn(m_tagStore.data() + tag.storeStart, size_t(tag.qnameLen));
    if (qn != std::u16string_view(m_text.data() + qnStart, size_t(qnLen)))
        return raise("Opening and ending tag mismatch.");
    m_qualifiedName = SEkXmlSpan{qnStart, qnLen};
    m_prefix = SEkXmlSpan{qnStart, prefixLen};
    m_name = SEkXmlSpan{qnStart + (prefixLen ? prefixLen + 1 : 0),
                        qnLen - (prefixLen ? prefixLen + 1 : 0)};
    // Copied out before the store is cut, since the uri lies in the part that is removed.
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

// Gathers text up to the delimiter and consumes the delimiter too. After a partial match only one
// unit is taken and the search goes on from the next: "]]]>" with the delimiter "]]>" gives the
// text "]".
bool CEkXmlStreamReaderPrivate::scanUntil(const char16_t* delimiter, int delimiterLen,
                                          SEkXmlSpan* out)
{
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
                if (d == -1)
                    return premature();
                match = d == delimiter[i];
            }
            if (match) {
                skip(size_t(delimiterLen));
                break;
            }
        }
        if (!(c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xFFFD))) {
            // The error is reported with the line count from where the text began.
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
    // parseMarkup has seen just one dash, so the second is checked here. The text ends at the
    // first "--", which must be followed by ">", so a comment cannot contain "--".
    if (!expect('-', T(TDash)) || !scanUntil(u"--", 2, &m_textSpan))
        return false;
    if (!expect('>', T(TGreater)))
        return false;
    m_type = EkXmlComment;
    return true;
}

bool CEkXmlStreamReaderPrivate::parseCData()
{
    if (!scanUntil(u"]]>", 3, &m_textSpan))
        return false;
    m_isCDATA = true;
    // A CDATA section counts as non-blank whatever it holds. Unlike plain text, an empty one still
    // gives a token.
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
    // Matches "xml" in any mix of cases, as setting bit 0x20 folds the ASCII letters. It is worked
    // out now because target goes stale when m_text grows.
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
        // The white space after the target is not part of the data.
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

// Takes the text between the quotes as it stands; "&" has no special meaning here. A quote of the
// other kind is ordinary text.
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
    // The pairs are first read up to "?>" and judged afterwards, so a premature end cannot leave
    // the standalone flag or the encoding half changed.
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
        // The encoding must come first, so one that follows a standalone entry is refused.
        if (standaloneSeen)
            return raise("The standalone pseudo attribute must appear after the encoding.");
        if (!EkXmlIsEncName(value.data(), int(value.size())))
            return raise("%1 is an invalid encoding name.", value);
        // The encoding is fixed already, so the name is checked and reported but changes nothing.
        if (m_locked)
            continue;
        const std::string ascii(value.begin(), value.end()); // an EncName is ASCII
        const int mib = EkMibForCodecName(CEkByteArray(ascii.data(), int(ascii.size())));
        if (!mib)
            return raise("Encoding %1 is unsupported", value);
        if (mib != m_mib) {
            // Everything read so far is decoded again with the declared encoding.
            m_mib = mib;
            // The decoder is reset because decodeBytes would go on using the old one. m_pos is
            // left as it is, which relies on the declaration taking up the same number of units in
            // the new encoding.
            m_buf.clear();
            m_decoder.reset();
            decodeBytes(m_raw.data(), m_raw.size());
        }
    }
    m_type = EkXmlStartDocument;
    return true;
}
