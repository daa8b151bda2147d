#include "engine/io/json/EkJsonParser.h"

#include "engine/core/text/EkTextCodec.h"
#include "engine/core/text/EkVarLengthArray.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace CEkJsonPrivate;

namespace {

// Strings longer than this many source bytes are kept in the UTF-16 form.
constexpr long kLatin1SourceLimit = 32767;

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A plain character: itself in both string forms, no decoding needed.
inline bool isPlainAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80 && c != '"' && c != '\\';
}

// The end of a run of plain characters, eight bytes at a time while they last.
const char* skipPlainAscii(const char* p, const char* end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        const uint64_t quote = x ^ (kOnes * '"');
        const uint64_t backslash = x ^ (kOnes * '\\');
        // A high bit set in a byte of x, or a zero byte in quote or backslash.
        const uint64_t special =
            (x | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHighs;
        if (special)
            break;
        p += 8;
    }
    while (p < end && isPlainAscii(*p))
        ++p;
    return p;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The C library's reading of a number: overflow and underflow to zero fail,
// a subnormal result passes.
bool convertWithStrtod(const char* begin, const char* end, double* value)
{
    const std::string text(begin, end);
    if (text.empty())
        return false;
    char* stop = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &stop);
    if (stop != text.c_str() + text.size() || stop == text.c_str())
        return false;
    if (errno == ERANGE && (v == 0 || std::isinf(v)))
        return false;
    *value = v;
    return true;
}

// Most numbers are normal doubles, which from_chars reads exactly as strtod
// does; zeros, subnormals and range errors take the C library's word for it.
bool convertDouble(const char* begin, const char* end, double* value)
{
    double v = 0;
    const std::from_chars_result r = std::from_chars(begin, end, v);
    if (r.ec == std::errc() && r.ptr == end && std::fabs(v) >= DBL_MIN && std::isfinite(v)) {
        *value = v;
        return true;
    }
    return convertWithStrtod(begin, end, value);
}

} // namespace

CEkJsonParser::CEkJsonParser(const char* json, int length)
    : m_begin(json), m_json(json), m_end(json + (length > 0 ? length : 0))
{
}

CEkJsonParser::~CEkJsonParser()
{
    std::free(m_data);
}

bool CEkJsonParser::fail(int code)
{
    m_lastError = code;
    return false;
}

bool CEkJsonParser::grow(int n)
{
    const long grown = 2L * m_capacity + n;
    char* fresh =
        grown > 0x7FFFFFFFL ? nullptr : static_cast<char*>(std::realloc(m_data, size_t(grown)));
    if (!fresh)
        return fail(EkJsonErrorTooLarge);
    m_data = fresh;
    m_capacity = int(grown);
    return true;
}

bool CEkJsonParser::checkOffset(int position, int basePosition)
{
    return position - basePosition < kMaxOffset || fail(EkJsonErrorTooLarge);
}

CEkJsonPrivate::Data* CEkJsonParser::parse(CEkJsonParseError* error)
{
    const long length = m_end - m_begin;
    m_capacity = int(length > 256 ? length : 256);
    m_data = static_cast<char*>(std::malloc(size_t(m_capacity)));
    bool ok = m_data != nullptr;
    if (ok) {
        Data::writeHeader(m_data);
        m_current = kHeaderSize;

        if (length > 3 && static_cast<unsigned char>(m_json[0]) == 0xEF &&
            static_cast<unsigned char>(m_json[1]) == 0xBB &&
            static_cast<unsigned char>(m_json[2]) == 0xBF)
            m_json += 3;

        const int token = nextToken();
        if (token == '[')
            ok = parseArray();
        else if (token == '{')
            ok = parseObject();
        else
            ok = fail(EkJsonErrorIllegalValue);
        if (ok) {
            eatSpace();
            if (m_json < m_end)
                ok = fail(EkJsonErrorTrailingGarbage);
        }
    }
    else {
        m_lastError = EkJsonErrorTooLarge;
    }

    if (!ok) {
        if (error) {
            error->offset = int(m_json - m_begin);
            error->error = m_lastError;
        }
        return nullptr;
    }
    if (error) {
        error->offset = 0;
        error->error = EkJsonErrorNone;
    }
    Data* d = new Data(m_data, m_current);
    m_data = nullptr;
    return d;
}

void CEkJsonParser::eatSpace()
{
    while (m_json < m_end && isSpace(*m_json))
        ++m_json;
}

int CEkJsonParser::nextToken()
{
    eatSpace();
    if (m_json >= m_end)
        return EndOfText;
    const char c = *m_json++;
    switch (c) {
    case '[':
    case '{':
    case ']':
    case '}':
    case ':':
    case ',':
    case '"':
        return c;
    default:
        return NoToken;
    }
}

int CEkJsonParser::beginContainer()
{
    if (++m_depth > kMaxDepth)
        return fail(EkJsonErrorTooDeep), -1;
    return reserveSpace(kContainerHeaderSize);
}

bool CEkJsonParser::parseArray()
{
    const int arrayPosition = beginContainer();
    if (arrayPosition < 0)
        return false;

    CEkVarLengthArray<uint32_t, 128> values;
    eatSpace();
    if (m_json >= m_end)
        return fail(EkJsonErrorUnterminatedArray);
    if (*m_json == ']') {
        ++m_json;
    }
    else {
        for (;;) {
            eatSpace();
            if (m_json >= m_end)
                return fail(EkJsonErrorUnterminatedArray);
            Value v;
            if (!parseValue(&v, arrayPosition))
                return false;
            values.append(&v.word, 1);
            const int token = nextToken();
            if (token == ']')
                break;
            if (token != ',')
                return fail(token == EndOfText ? EkJsonErrorUnterminatedArray
                                               : EkJsonErrorMissingComma);
        }
    }

    return finishContainer(arrayPosition, false, values.data(), values.size());
}

bool CEkJsonParser::finishContainer(int position, bool isObject, const uint32_t* table, int count)
{
    int tableOffset = 0;
    if (count) {
        const int at = reserveSpace(4 * count);
        if (at < 0)
            return false;
        std::memcpy(m_data + at, table, 4 * size_t(count));
        tableOffset = at - position;
    }
    Base* b = reinterpret_cast<Base*>(m_data + position);
    b->tableOffset = uint32_t(tableOffset);
    b->size = uint32_t(m_current - position);
    b->setHeader(isObject, count);
    --m_depth;
    return true;
}

bool CEkJsonParser::parseObject()
{
    const int objectPosition = beginContainer();
    if (objectPosition < 0)
        return false;

    CEkVarLengthArray<uint32_t, 64> offsets;
    int token = nextToken();
    while (token == '"') {
        const uint32_t entryOffset = uint32_t(m_current - objectPosition);
        if (!parseMember(objectPosition))
            return false;

        // Sorted insertion; an equal key replaces the earlier member.
        const char* object = m_data + objectPosition;
        const Text key = reinterpret_cast<const Entry*>(object + entryOffset)->key();
        int low = 0;
        int count = offsets.size();
        while (count > 0) {
            const int half = count / 2;
            const int middle = low + half;
            const Entry* e = reinterpret_cast<const Entry*>(object + offsets[middle]);
            if (compareText(e->key(), key) < 0) {
                low = middle + 1;
                count -= half + 1;
            }
            else {
                count = half;
            }
        }
        if (low < offsets.size() &&
            compareText(reinterpret_cast<const Entry*>(object + offsets[low])->key(), key) == 0) {
            offsets[low] = entryOffset;
        }
        else {
            offsets.append(&entryOffset, 1);
            std::memmove(offsets.data() + low + 1, offsets.data() + low,
                         4 * size_t(offsets.size() - 1 - low));
            offsets[low] = entryOffset;
        }

        token = nextToken();
        if (token != ',')
            break;
        token = nextToken();
        if (token == '}')
            return fail(EkJsonErrorMissingMember);
    }
    if (token != '}')
        return fail(EkJsonErrorUnterminatedObject);

    return finishContainer(objectPosition, true, offsets.data(), offsets.size());
}

bool CEkJsonParser::parseMember(int objectPosition)
{
    const int entryPosition = reserveSpace(4);
    if (entryPosition < 0)
        return false;
    bool latin1Key;
    if (!parseString(&latin1Key))
        return false;
    if (nextToken() != ':')
        return fail(EkJsonErrorMissingColon);
    eatSpace();
    if (m_json >= m_end)
        return fail(EkJsonErrorUnterminatedObject);
    Value v;
    if (!parseValue(&v, objectPosition))
        return false;
    v.setLatinKey(latin1Key);
    store32(m_data + entryPosition, v.word);
    return true;
}

bool CEkJsonParser::parseLiteral(const char* rest, int needed, Value literal, Value* value)
{
    // As many bytes must be left as the rest of the word and one more.
    if (m_end - m_json < needed)
        return fail(EkJsonErrorIllegalValue);
    for (; *rest; ++rest) {
        if (*m_json++ != *rest)
            return fail(EkJsonErrorIllegalValue);
    }
    *value = literal;
    return true;
}

bool CEkJsonParser::parseValue(Value* value, int basePosition)
{
    const char c = *m_json++;
    switch (c) {
    case 'n':
        return parseLiteral("ull", 4, Value::make(NullValue, false, 0), value);
    case 't':
        return parseLiteral("rue", 4, Value::make(BoolValue, false, 1), value);
    case 'f':
        return parseLiteral("alse", 5, Value::make(BoolValue, false, 0), value);
    case '"': {
        if (!checkOffset(m_current, basePosition))
            return false;
        const int offset = m_current - basePosition;
        bool latin1;
        if (!parseString(&latin1))
            return false;
        *value = Value::make(StringValue, latin1, offset);
        return true;
    }
    case '[':
    case '{': {
        if (!checkOffset(m_current, basePosition))
            return false;
        const int offset = m_current - basePosition;
        if (!(c == '[' ? parseArray() : parseObject()))
            return false;
        *value = Value::make(c == '[' ? ArrayValue : ObjectValue, false, offset);
        return true;
    }
    case ',':
        return fail(EkJsonErrorIllegalValue);
    case ']':
    case '}':
        return fail(EkJsonErrorMissingMember);
    default:
        --m_json;
        return parseNumber(value, basePosition);
    }
}

bool CEkJsonParser::parseNumber(Value* value, int basePosition)
{
    const char* start = m_json;
    bool integral = true;
    if (m_json < m_end && *m_json == '-')
        ++m_json;
    if (m_json < m_end && *m_json == '0') {
        ++m_json;
    }
    else {
        while (m_json < m_end && isDigit(*m_json))
            ++m_json;
    }
    if (m_json < m_end && *m_json == '.') {
        integral = false;
        ++m_json;
        while (m_json < m_end && isDigit(*m_json))
            ++m_json;
    }
    if (m_json < m_end && (*m_json == 'e' || *m_json == 'E')) {
        integral = false;
        ++m_json;
        if (m_json < m_end && (*m_json == '-' || *m_json == '+'))
            ++m_json;
        if (m_json >= m_end)
            return fail(EkJsonErrorNumberAtEnd);
        while (m_json < m_end && isDigit(*m_json))
            ++m_json;
    }
    if (m_json >= m_end)
        return fail(EkJsonErrorNumberAtEnd);

    if (integral) {
        // Up to eight digits cannot leave the 32-bit range; more can never be inline.
        const bool negative = *start == '-';
        const char* digits = start + (negative ? 1 : 0);
        const long count = m_json - digits;
        if (count > 0 && count <= 8) {
            int n = 0;
            for (const char* p = digits; p < m_json; ++p)
                n = n * 10 + (*p - '0');
            if (n <= kMaxInlineInt) {
                *value = Value::make(DoubleValue, true, negative ? -n : n);
                return true;
            }
        }
    }

    double d;
    if (!convertDouble(start, m_json, &d))
        return fail(EkJsonErrorIllegalNumber);
    const int position = reserveSpace(8);
    if (position < 0)
        return false;
    std::memcpy(m_data + position, &d, 8);
    if (!checkOffset(m_current, basePosition))
        return false;
    *value = Value::make(DoubleValue, false, position - basePosition);
    return true;
}

bool CEkJsonParser::scanEscape(char32_t* character)
{
    if (m_json >= m_end)
        return fail(EkJsonErrorIllegalEscape);
    const char c = *m_json++;
    switch (c) {
    case 'b':
        *character = 8;
        return true;
    case 'f':
        *character = 12;
        return true;
    case 'n':
        *character = 10;
        return true;
    case 'r':
        *character = 13;
        return true;
    case 't':
        *character = 9;
        return true;
    case 'u': {
        if (m_end - m_json < 4)
            return fail(EkJsonErrorIllegalEscape);
        char32_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(*m_json++);
            if (h < 0)
                return fail(EkJsonErrorIllegalEscape);
            unit = (unit << 4) | char32_t(h);
        }
        *character = unit;
        return true;
    }
    default:
        // A byte of a multi-byte sequence has no meaning after a backslash.
        if (static_cast<unsigned char>(c) >= 0x80) {
            --m_json;
            return fail(EkJsonErrorIllegalEscape);
        }
        *character = static_cast<unsigned char>(c);
        return true;
    }
}

bool CEkJsonParser::scanUtf8(char32_t* character)
{
    // One well-formed sequence, or the error at its lead byte.
    char16_t units[2];
    char16_t* out = units;
    const auto* lead = reinterpret_cast<const unsigned char*>(m_json);
    const unsigned char* in = lead + 1;
    if (EkUtf8DecodeSequence(*lead, out, in, reinterpret_cast<const unsigned char*>(m_end)) < 0)
        return fail(EkJsonErrorIllegalUtf8);
    *character = out - units == 2 ? CEkChar::surrogateToUcs4(units[0], units[1]) : units[0];
    m_json = reinterpret_cast<const char*>(in);
    return true;
}

bool CEkJsonParser::scanCharacter(char32_t* character)
{
    if (*m_json == '\\') {
        ++m_json;
        return scanEscape(character);
    }
    return scanUtf8(character);
}

bool CEkJsonParser::parseString(bool* isLatin1)
{
    const int lengthPosition = reserveSpace(2);
    if (lengthPosition < 0 || !parseStringAsLatin1(lengthPosition, isLatin1))
        return false;
    if (*isLatin1)
        return true;
    // Decoding again from the string's first byte would store the same units:
    // the text before the cursor is known to be valid, so it is widened instead.
    return widenToUtf16(lengthPosition) && parseStringAsUtf16(lengthPosition);
}

bool CEkJsonParser::widenToUtf16(int lengthPosition)
{
    const int count = m_current - lengthPosition - 2;
    if (reserveSpace(count + 2) < 0)
        return false;
    const char* bytes = m_data + lengthPosition + 2;
    char* units = m_data + lengthPosition + 4;
    for (int i = count - 1; i >= 0; --i) {
        units[2 * i + 1] = 0;
        units[2 * i] = bytes[i];
    }
    return true;
}

bool CEkJsonParser::parseStringAsLatin1(int lengthPosition, bool* fits)
{
    const char* start = m_json;
    *fits = false;
    while (m_json < m_end && *m_json != '"') {
        const char* here = m_json;
        if (isPlainAscii(*m_json)) {
            // A run of plain bytes goes over in one copy.
            m_json = skipPlainAscii(m_json, m_end);
            if (m_json - start > kLatin1SourceLimit) {
                m_json = here;
                return true;
            }
            const int n = int(m_json - here);
            const int at = reserveSpace(n);
            if (at < 0)
                return false;
            std::memcpy(m_data + at, here, size_t(n));
            continue;
        }
        char32_t c;
        if (!scanCharacter(&c))
            return false;
        if (c > 0xFF || m_json - start > kLatin1SourceLimit) {
            m_json = here;
            return true;
        }
        const int at = reserveSpace(1);
        if (at < 0)
            return false;
        m_data[at] = char(c);
    }
    const uint16_t length = uint16_t(m_current - lengthPosition - 2);
    std::memcpy(m_data + lengthPosition, &length, 2);
    *fits = true;
    return endString();
}

bool CEkJsonParser::parseStringAsUtf16(int lengthPosition)
{
    while (m_json < m_end && *m_json != '"') {
        if (isPlainAscii(*m_json)) {
            const char* run = m_json;
            m_json = skipPlainAscii(m_json, m_end);
            const int n = int(m_json - run);
            const int at = reserveSpace(2 * n);
            if (at < 0)
                return false;
            char* out = m_data + at;
            for (int i = 0; i < n; ++i) {
                const uint16_t unit = static_cast<unsigned char>(run[i]);
                std::memcpy(out + 2 * i, &unit, 2);
            }
            continue;
        }
        char32_t c;
        if (!scanCharacter(&c))
            return false;
        const bool pair = c >= 0x10000;
        const int at = reserveSpace(pair ? 4 : 2);
        if (at < 0)
            return false;
        const uint16_t units[2] = {
            uint16_t(pair ? (c >> 10) + 0xD7C0 : c),
            uint16_t((c & 0x3FF) + 0xDC00),
        };
        std::memcpy(m_data + at, units, pair ? 4 : 2);
    }
    store32(m_data + lengthPosition, uint32_t((m_current - lengthPosition - 4) / 2));
    return endString();
}

bool CEkJsonParser::endString()
{
    if (++m_json >= m_end)
        return fail(EkJsonErrorUnterminatedString);
    const int padding = (4 - m_current) & 3;
    const int at = reserveSpace(padding);
    if (at < 0)
        return false;
    std::memset(m_data + at, 0, size_t(padding));
    return true;
}
