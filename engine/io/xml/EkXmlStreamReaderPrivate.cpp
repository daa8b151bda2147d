/*
 * Turns input bytes into UTF-16 units, hands them out with lookahead, and drives the parser one
 * token per readNext call. refill pulls bytes from the device or the data buffer and decodes them
 * into m_buf; peek, peekAt and next then read from the innermost entity frame, or from m_buf when
 * no frame is open. readNext picks a parse method by m_phase, and an input that runs dry surfaces
 * as -1, becomes a premature end error and leads to rollback. Token strings gather in m_text and
 * are handed out as spans into it. Failures go through raise, which returns false so that callers
 * can pass it straight on.
 */
#include "engine/io/xml/EkXmlStreamReaderPrivate.h"

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkTextDecoder.h"
#include "engine/io/xml/EkXmlCharClasses.h"
#include "engine/io/xml/EkXmlGrammar.h"

#include <algorithm>
#include <cstring>

using namespace EkXml;

namespace {

// Name scanner delimiters (besides a second colon).
struct SNameTable {
    // Indexed by ASCII unit only: scanName tests c < 128 first, so units from 128 up never end a
    // name.
    bool stop[128];
    SNameTable()
    {
        std::memset(stop, 0, sizeof stop);
        // '-' and '.' are absent, so "a-b.c" is one name. ':' is absent too, because scanName must
        // accept the first colon and stop at the second.
        for (const char* p = " \t\r\n&#'\"<>[]=%/;?!^|,()+*"; *p; ++p)
            stop[static_cast<unsigned char>(*p)] = true;
    }
};
const SNameTable kName;

} // namespace

CEkXmlStreamReaderPrivate::CEkXmlStreamReaderPrivate()
{
    // Sits at the bottom of the declaration stack, below anything an element adds, so cutting the
    // stack back at an end tag leaves it in place.
    m_namespaces.push_back({u"xml", kXmlNamespace});
    static const char16_t* const predefined[5][2] = {
        {u"lt", u"<"}, {u"gt", u">"}, {u"amp", u"&"}, {u"apos", u"'"}, {u"quot", u"\""}};
    for (const auto& p : predefined) {
        auto entity = std::make_unique<SEntity>();
        entity->name = p[0];
        entity->value = p[1];
        entity->hasValue = entity->literal = entity->parsed = true;
        // The map owns each entity through a pointer, so the raw pointers held by frames survive a
        // rehash. The key is read from the heap object, which does not move when its ownership
        // does.
        m_generalEntities.emplace(entity->name, std::move(entity));
    }
    m_text.reserve(256);
    // Checkpoint and rollback reach the expansion count through this pointer, not through
    // m_expanded, so they also work when it points at another reader's count.
    m_sharedExpanded = &m_expanded;
}

// Defined here because the header only forward declares CEkTextDecoder, and destroying its
// unique_ptr needs the complete type.
CEkXmlStreamReaderPrivate::~CEkXmlStreamReaderPrivate() = default;

// ---------------------------------------------------------------------------
// Input and decoding

void CEkXmlStreamReaderPrivate::addData(const char* data, size_t size)
{
    // Bytes are only queued; decoding waits until the parser runs out of units and calls refill.
    m_pending.append(data, size);
}

void CEkXmlStreamReaderPrivate::setDevice(ReadFunction read, AtEndFunction atEnd)
{
    m_read = std::move(read);
    m_deviceAtEnd = std::move(atEnd);
    // From here on refill asks the device alone and no longer looks at the data buffer.
    m_hasDevice = true;
}

void CEkXmlStreamReaderPrivate::setLockedUtf8()
{
    // With the encoding set beforehand, decodePending skips its look at the first bytes, keeps no
    // raw copy, and reports a decoding failure at once.
    m_mib = CEkTextDecoder::Utf8Mib;
    m_locked = true;
}

bool CEkXmlStreamReaderPrivate::refill()
{
    for (;;) {
        if (m_refused || m_error)
            return false;
        const char* data;
        size_t size;
        if (m_hasDevice) {
            m_chunk.resize(8192);
            const int64_t n = m_read(&m_chunk[0], 8192);
            data = m_chunk.data();
            // A negative count is treated like zero: nothing to read now.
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
            // This is not final: after a premature end readNext clears the flag and the source is
            // asked again.
            m_inputEnd = true;
            return false;
        }
        if (m_locked && m_checkpoint.pos > 0) {
            // Text before the token being read is never needed again.
            const size_t drop = m_checkpoint.pos;
            m_buf.erase(0, drop);
            // Absolute positions stay the same. With m_base 0, a checkpoint at 50 and m_pos 70,
            // the result is m_base 50 and m_pos 20, so position() is still 70 and m_lineStart
            // needs no change.
            m_base += int64_t(drop);
            m_pos -= drop;
            m_checkpoint.pos = 0;
        }
        const size_t before = m_buf.size();
        const bool decoded = decodePending(data, size);
        // Must come after decoding, since data points into this buffer.
        if (!m_hasDevice && m_pendingPos == m_pending.size()) {
            m_pending.clear();
            m_pendingPos = 0;
        }
        if (!decoded) {
            m_buf.resize(before); // nothing of a badly encoded piece is read
            return false;
        }
        // Bytes may arrive without yielding a unit, as when fewer than four have come in or a
        // multi-byte character is split between pieces. The loop then reads on instead of
        // reporting an end.
        if (m_buf.size() > before) {
            m_inputEnd = false;
            return true;
        }
    }
}

bool CEkXmlStreamReaderPrivate::decodePending(const char* data, size_t size)
{
    if (!m_locked)
        m_raw.append(data, size);
    if (!m_mib) {
        // The encoding is chosen from the first four bytes. If three arrive and then five, the
        // first call only stores them and the second decodes all eight from m_raw.
        if (m_raw.size() < 4)
            return true;
        const auto* b = reinterpret_cast<const unsigned char*>(m_raw.data());
        // Matches UTF-16 and UTF-32 byte order marks, and a '<' (0x3C) with zero bytes beside it,
        // which is how those encodings begin without a mark.
        const bool refused = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                             (b[0] == 0x3C && b[1] == 0x00) || (b[0] == 0x00 && b[1] == 0x3C) ||
                             (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) ||
                             (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0x3C);
        if (refused) {
            // No error is raised yet: refill now fails every time, and premature() turns the flag
            // into the message.
            m_refused = true;
            return false;
        }
        m_mib = CEkTextDecoder::Utf8Mib;
        decodeBytes(m_raw.data(), m_raw.size());
    }
    else {
        decodeBytes(data, size);
    }
    // Before the encoding is locked a failure is only remembered in m_decoderFailed; readNext
    // raises it when it locks.
    if (m_locked && m_decoderFailed) {
        raise("Encountered incorrectly encoded content.");
        return false;
    }
    return true;
}

void CEkXmlStreamReaderPrivate::decodeBytes(const char* data, size_t size)
{
    // One decoder serves all pieces, so a character split between two of them can be completed. It
    // keeps the encoding it was created with, even if m_mib changes later.
    if (!m_decoder)
        m_decoder = std::make_unique<CEkTextDecoder>(m_mib);
    const CEkString text = m_decoder->toUnicode(data, int(size));
    m_buf.append(text.utf16(), size_t(text.size()));
    m_decoderFailed = m_decoder->hasFailure();
}

bool CEkXmlStreamReaderPrivate::availableSlow()
{
    for (;;) {
        if (!m_frames.empty()) {
            // Entity text is read before the rest of the document. Finished frames, including
            // those of empty entities, are popped here until one has text left or the document
            // itself is reached.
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
    // The flag is true exactly while the entity has a frame on the stack; rollback keeps the same
    // rule.
    m_frames.back().entity->referenced = false;
    m_frames.pop_back();
}

int CEkXmlStreamReaderPrivate::peekSlow()
{
    if (!available())
        return -1;
    if (!m_frames.empty())
        return m_frames.back().entity->value[m_frames.back().pos];
    // This is the raw unit: a '\r' shows up here although next() will return '\n' for it.
    return m_buf[m_pos];
}

int CEkXmlStreamReaderPrivate::peekAt(size_t ahead)
{
    if (!available())
        return -1;
    // Past the end of an entity the answer is -2 rather than -1, so a caller such as matchKeyword
    // sees a mismatch and does not wait for more input.
    if (!m_frames.empty()) {
        const SFrame& f = m_frames.back();
        // Constructs never run past the end of an entity's text.
        return f.pos + ahead < f.entity->value.size() ? f.entity->value[f.pos + ahead] : -2;
    }
    // refill may drop the front of m_buf and lower m_pos, so the index is worked out afresh on
    // every pass.
    while (m_pos + ahead >= m_buf.size()) {
        if (!refill())
            return -1;
    }
    return m_buf[m_pos + ahead];
}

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
                // Leaves the '\r' unread, so that "\r\n" split between two chunks still counts as
                // one line break once the rest arrives.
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
    // Copied after line endings are normalized, so m_dtdText gets a single '\n' for "\r\n". Units
    // from entities are copied as well.
    if (m_echo)
        m_dtdText += char16_t(c);
    return c;
}

void CEkXmlStreamReaderPrivate::skip(size_t n)
{
    // Goes through next() so that line counting and the DTD copy stay correct.
    while (n--)
        next();
}

// ---------------------------------------------------------------------------
// Checkpoints and errors

void CEkXmlStreamReaderPrivate::checkpoint()
{
    m_checkpoint.pos = m_pos;
    m_checkpoint.lineCount = m_lineCount;
    m_checkpoint.lineStart = m_lineStart;
    m_checkpoint.textLen = m_text.size();
    m_checkpoint.dtdTextLen = m_dtdText.size();
    // In the usual case, with no entity open now or at the last checkpoint, the vector copy is
    // avoided.
    if (!m_frames.empty() || !m_checkpoint.frames.empty())
        m_checkpoint.frames = m_frames;
    m_checkpoint.expanded = *m_sharedExpanded;
}

void CEkXmlStreamReaderPrivate::rollback()
{
    // Flags of the current frames are cleared before those of the saved frames are set. In the
    // reverse order an entity present in both lists would end up unmarked.
    for (const SFrame& f : m_frames)
        f.entity->referenced = false;
    m_frames = m_checkpoint.frames;
    for (const SFrame& f : m_frames)
        f.entity->referenced = true;
    // m_base needs no restoring: when refill drops text it also resets the saved position to 0, so
    // this index always fits the present m_buf.
    m_pos = m_checkpoint.pos;
    m_lineCount = m_checkpoint.lineCount;
    m_lineStart = m_checkpoint.lineStart;
    m_text.resize(m_checkpoint.textLen);
    m_dtdText.resize(m_checkpoint.dtdTextLen);
    // Within the subset only what the failed token added is cut off. In other phases the whole
    // copy is discarded and copying is switched off.
    if (m_phase != PhaseSubset) {
        m_echo = false;
        m_dtdText.clear();
    }
    *m_sharedExpanded = m_checkpoint.expanded;
}

bool CEkXmlStreamReaderPrivate::premature()
{
    // A refused encoding also shows up as missing input, but it gets a lasting error, which more
    // data cannot cure.
    if (m_refused)
        return raise("Unsupported bom!");
    if (!m_error)
        raise(u"Premature end of document.", EkXmlErrorPrematureEnd);
    return false;
}

bool CEkXmlStreamReaderPrivate::raise(const std::u16string& message, int kind)
{
    // The first lasting error wins. Only a premature end may be replaced, since it may turn out to
    // hide a real one.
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
    const size_t at = text.find(u"%1");
    if (at != std::u16string::npos)
        text.replace(at, 2, arg);
    return raise(text);
}

int CEkXmlStreamReaderPrivate::terminalOf(int c) const
{
    if (c < 0)
        return TEnd;
    // Must precede the control test, because tab and line breaks are below 0x20 too.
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
        // Everything left over counts as a letter, including surrogate halves and ASCII signs
        // without a case above, such as '_' or '^'.
        return TLetter;
    }
}

bool CEkXmlStreamReaderPrivate::syntaxError(uint64_t expected)
{
    const int c = peek();
    // Running out of input is not a syntax error: the token can be retried when more arrives.
    if (c == -1)
        return premature();
    const char* got = kTerminalText[terminalOf(c)];
    std::vector<const char*> names;
    // Collecting stops at four names, which is enough to know that there are too many to list.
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
            // Three names give "Expected 'a', 'b', or 'c', but got 'd'."; two are joined by " or "
            // without a comma.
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
    if (s.pos < 0)
        return {};
    // Points straight into m_text, so appending to m_text can invalidate the view. Spans hold
    // offsets and survive that.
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
    // Spans index m_text, which is emptied below, so all of them must be cleared with it.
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
    // After a premature end, bytes added since then make this false, so a loop that tests atEnd
    // goes on reading.
    if (m_inputEnd && (m_type == EkXmlEndDocument ||
                       (m_type == EkXmlInvalid && m_error == EkXmlErrorPrematureEnd)))
        return m_hasDevice ? m_deviceAtEnd() : m_pending.size() == m_pendingPos;
    return m_inputEnd || m_type == EkXmlInvalid;
}

int CEkXmlStreamReaderPrivate::readNext()
{
    if (m_type == EkXmlInvalid) {
        // Any other error is permanent: each further call returns the invalid token again.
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
    // This token consumes no input, so it needs no checkpoint. resetToken is not called either, as
    // the name spans must stay valid.
    if (m_type == EkXmlStartElement && m_isEmptyElement) {
        // "<a/>": the end element follows at once with the same names.
        m_attributes.clear();
        m_tagNamespaceDeclarations.clear();
        m_isEmptyElement = false;
        const STag& tag = m_tags.back();
        // The tag records the sizes of both stacks from before the element, so shrinking to them
        // drops its name and its namespace declarations. The tag is popped only afterwards because
        // the reference points into m_tags.
        m_tagStore.resize(size_t(tag.storeStart));
        m_namespaces.resize(size_t(tag.namespaceCount));
        m_tags.pop_back();
        if (m_tags.empty() && !m_isEntityChecker)
            m_phase = PhaseEpilog;
        m_type = EkXmlEndElement;
        return m_type;
    }
    if (m_type == EkXmlStartDocument && !m_locked) {
        m_locked = true;
        m_raw.clear();
        m_raw.shrink_to_fit();
        // The encoding is settled now, so a failure held back while the declaration was read
        // becomes an error.
        if (m_decoderFailed) {
            raise("Encountered incorrectly encoded content.");
            return m_type;
        }
    }
    // Comes before the checkpoint, so that the saved text length is 0 and a rollback leaves no
    // partial token text.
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
    if (!ok && m_error == EkXmlErrorPrematureEnd)
        rollback();
    else if (m_error)
        m_type = EkXmlInvalid; // an error met while reading ahead ends the token
    return m_type;
}

bool CEkXmlStreamReaderPrivate::startDocument()
{
    static const char decl[] = "<?xml";
    for (size_t i = 0; i < 5; ++i) {
        const int c = peekAt(i);
        if (c == -1)
            return premature();
        // Nothing has been consumed: a document without a declaration still yields a start token,
        // and its first markup is left for the next call.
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
    // "<?xml-stylesheet" begins with the same five characters but is an ordinary processing
    // instruction, so it is left unread.
    if (!isSpace(c)) {
        m_type = EkXmlStartDocument;
        return true;
    }
    if (!parseXmlDeclaration()) {
        // Puts the phase back so that a retry after more input comes through startDocument again.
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
        // peek() has just shown a unit, so this fails only for a '\r' at the end of the input so
        // far, whose successor is not known yet.
        if (next() < 0)
            return premature();
        found = true;
        if (m_phase == PhaseProlog || m_phase == PhaseEpilog)
            m_pendingSpace += char16_t(c == '\r' ? '\n' : c);
    }
    if (any)
        *any = found;
    return true;
}

bool CEkXmlStreamReaderPrivate::expect(char16_t c, uint64_t expectedMask)
{
    // With a mask of 0 the error names the wanted character itself.
    if (peek() != c)
        return syntaxError(expectedMask ? expectedMask : T(terminalOf(c)));
    next();
    return true;
}

bool CEkXmlStreamReaderPrivate::matchKeyword(const char* keyword, bool* matched)
{
    const size_t n = std::strlen(keyword);
    for (size_t i = 0; i < n; ++i) {
        const int c = peekAt(i);
        // The input ended while everything so far agreed, so neither answer is possible yet. A
        // differing unit decides at once without waiting, and nothing is consumed unless the whole
        // keyword is there.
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
    m_text += char16_t(next());
    for (;;) {
        // Fast path for document text: it scans a whole run without calling next(). Line breaks
        // are stop units, so no line count is missed, but the DTD copy has to be made by hand.
        if (m_frames.empty()) {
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
                    // While scanning, *prefixLen includes the colon, so 0 means none was seen. For
                    // "a:b" it becomes 2 and is reduced to 1 at the end; "a:b:c" stops at the
                    // second colon and gives "a:b".
                    if (*prefixLen) {
                        stopped = true;
                        break;
                    }
                    *prefixLen = int(m_text.size() + (i - m_pos)) - *start + 1;
                }
                ++i;
            }
            m_text.append(b + m_pos, i - m_pos);
            if (m_echo)
                m_dtdText.append(b + m_pos, i - m_pos);
            m_pos = i;
            if (stopped)
                break;
            if (!refill()) {
                if (m_error)
                    return false;
                // A name touching the end of the buffer may continue in the next chunk, so it is
                // accepted only if no more input can come.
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
    // For "a:" followed by a space both values are 2: the name becomes "a" without a prefix, and
    // the colon is the next unit read.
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
