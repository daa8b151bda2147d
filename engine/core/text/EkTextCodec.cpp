#include "engine/core/text/EkTextCodec.h"

#include "engine/core/text/EkString.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using uchar = unsigned char;

constexpr char16_t kReplacement = 0xFFFD;
// Where the UTF-16 and UTF-32 decoders keep their state.
constexpr int kEndianWord = 0;
constexpr int kPendingWord = 1;

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

int countTrailingZeros(unsigned mask)
{
    return __builtin_ctz(mask);
}

// Widens the leading ASCII bytes 16 at a time. Stops at the first block that
// holds a byte of 0x80 or more, after copying its ASCII prefix, or when fewer
// than 16 bytes are left. The output has room for one unit per input byte, so
// writing a whole block is always safe.
inline void widenAscii(char16_t*& out, const uchar*& src, const uchar* end)
{
    const __m128i zero = _mm_setzero_si128();
    while (end - src >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        const unsigned mask = unsigned(_mm_movemask_epi8(bytes));
        if (mask) {
            const int ascii = countTrailingZeros(mask);
            src += ascii;
            out += ascii;
            return;
        }
        src += 16;
        out += 16;
    }
}

// The common three-byte form (most of CJK text) without the general checks;
// anything else goes through EkUtf8DecodeSequence.
inline int decodeSequence(uchar lead, char16_t*& out, const uchar*& src, const uchar* end)
{
    if ((lead & 0xF0) == 0xE0 && end - src >= 2) {
        const unsigned b1 = src[0];
        const unsigned b2 = src[1];
        if (((b1 | b2 << 8) & 0xC0C0) == 0x8080) {
            const char16_t cp = char16_t(((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
            if (cp >= 0x800 && !CEkChar::isSurrogate(cp)) {
                *out++ = cp;
                src += 2;
                return 3;
            }
        }
    }
    return EkUtf8DecodeSequence(lead, out, src, end);
}

// Decodes up to the end or to a sequence that the end cuts off, whose start
// it returns (else null). Each broken sequence writes one replacement for its
// lead byte, is counted, and decoding goes on with the next byte.
const uchar* decodeBody(char16_t*& output, const uchar*& input, const uchar* end,
                        char16_t replacement, int* invalid)
{
    char16_t* out = output;
    const uchar* src = input;
    const uchar* cutOff = nullptr;
    while (src < end && !cutOff) {
        widenAscii(out, src, end);
        // Non-ASCII runs stay here until the next ASCII byte, which goes back
        // to the block copy.
        while (src < end) {
            const uchar lead = *src++;
            if (lead < 0x80) {
                *out++ = lead;
                break;
            }
            const int used = decodeSequence(lead, out, src, end);
            if (used == -2) {
                cutOff = src - 1;
                break;
            }
            if (used == -1) {
                *out++ = replacement;
                ++*invalid;
            }
        }
    }
    output = out;
    input = cutOff ? cutOff : src;
    return cutOff;
}

bool startsWithUtf8Bom(const uchar* src, const uchar* end)
{
    return end - src >= 3 && src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF;
}

char16_t* unitsOf(CEkString& string)
{
    return reinterpret_cast<char16_t*>(string.writableData());
}

// A string with room for `capacity` units, to be cut to what was written.
CEkString bufferString(size_t capacity)
{
    return CEkString(int(capacity), CEkString::Uninitialized);
}

void finish(CEkString& string, const char16_t* end)
{
    string.resize(int(end - reinterpret_cast<const char16_t*>(string.constData())));
}

} // namespace

EkConverterState::~EkConverterState()
{
    if (!d)
        return;
    if ((flags & FreeFunction) && releaseFunction)
        releaseFunction(this);
    else
        std::free(d);
}

int EkUtf8DecodeSequence(unsigned char lead, char16_t*& out, const unsigned char*& in,
                         const unsigned char* end)
{
    if (lead < 0x80) {
        *out++ = lead;
        return 1;
    }
    int needed;
    char32_t cp;
    char32_t lowest;
    if (lead < 0xC2)
        return -1;
    if (lead < 0xE0) {
        needed = 1;
        cp = lead & 0x1F;
        lowest = 0x80;
    }
    else if (lead < 0xF0) {
        needed = 2;
        cp = lead & 0x0F;
        lowest = 0x800;
    }
    else if (lead < 0xF5) {
        needed = 3;
        cp = lead & 0x07;
        lowest = 0x10000;
    }
    else {
        return -1;
    }

    const ptrdiff_t available = end - in;
    if (available < needed) {
        if ((available >= 1 && !isContinuation(in[0])) ||
            (available >= 2 && !isContinuation(in[1])))
            return -1;
        return -2;
    }
    for (int i = 0; i < needed; ++i) {
        if (!isContinuation(in[i]))
            return -1;
        cp = (cp << 6) | (in[i] & 0x3F);
    }
    if (cp < lowest || CEkChar::isSurrogate(cp) || cp > 0x10FFFF)
        return -1;
    if (cp < 0x10000) {
        *out++ = char16_t(cp);
    }
    else {
        *out++ = CEkChar::highSurrogate(cp);
        *out++ = CEkChar::lowSurrogate(cp);
    }
    in += needed;
    return needed + 1;
}

CEkChar* EkUtf8DecodeToBuffer(CEkChar* buffer, const char* bytes, size_t length, bool* invalid)
{
    if (startsWithUtf8Bom(reinterpret_cast<const uchar*>(bytes),
                          reinterpret_cast<const uchar*>(bytes) + length)) {
        bytes += 3;
        length -= 3;
    }
    return EkUtf8DecodeWithMarkToBuffer(buffer, bytes, length, invalid);
}

CEkChar* EkUtf8DecodeWithMarkToBuffer(CEkChar* buffer, const char* bytes, size_t length,
                                      bool* invalid)
{
    char16_t* out = reinterpret_cast<char16_t*>(buffer);
    const uchar* src = reinterpret_cast<const uchar*>(bytes);
    const uchar* const end = src + length;
    int replaced = 0;
    const uchar* cutOff = decodeBody(out, src, end, kReplacement, &replaced);
    // A cut-off sequence counts as broken too: its lead and every following
    // (continuation) byte become one replacement each.
    for (const uchar* p = cutOff; p && p < end; ++p)
        *out++ = kReplacement;
    if (invalid)
        *invalid = replaced || cutOff;
    return reinterpret_cast<CEkChar*>(out);
}

CEkString EkUtf8ToString(const char* bytes, int length, bool* invalid)
{
    if (length <= 0) {
        if (invalid)
            *invalid = false;
        return CEkString(CEkLatin1String(""));
    }
    CEkString result = bufferString(size_t(length));
    CEkChar* begin = result.writableData();
    CEkChar* end = EkUtf8DecodeToBuffer(begin, bytes, size_t(length), invalid);
    result.resize(int(end - begin));
    return result;
}

CEkString EkUtf8DecodeStateful(const char* bytes, int length, EkConverterState* state)
{
    if (length <= 0) {
        // Nothing new: an unfinished sequence stays for the next call.
        return CEkString(CEkLatin1String(""));
    }
    const uchar* src = reinterpret_cast<const uchar*>(bytes);
    const uchar* const end = src + length;
    bool headerDone = false;
    char16_t replacement = kReplacement;
    if (state) {
        headerDone = (state->flags & EkConverterState::IgnoreHeader) != 0;
        if (state->flags & EkConverterState::ConvertInvalidToNull)
            replacement = 0;
    }

    // One unit per byte, new or kept from the previous call, and one more
    // for a surrogate pair that completes a kept sequence.
    const int keptCount = state ? state->remainingChars : 0;
    CEkString result = bufferString(size_t(length) + size_t(keptCount) + 1);
    char16_t* const begin = unitsOf(result);
    char16_t* out = begin;
    int invalid = 0;

    if (keptCount) {
        // Complete the sequence that the previous call cut off.
        uchar kept[4];
        std::memcpy(kept, state->stateData, size_t(keptCount));
        const int added = int(std::min<ptrdiff_t>(end - src, 4 - keptCount));
        std::memcpy(kept + keptCount, src, size_t(added));
        const uchar* cursor = kept + 1;
        const int used = EkUtf8DecodeSequence(kept[0], out, cursor, kept + keptCount + added);
        if (used == -2) {
            state->remainingChars = keptCount + added;
            std::memcpy(state->stateData, kept, size_t(keptCount + added));
            return CEkString();
        }
        if (used == -1) {
            // As in one piece: the lead and each kept continuation byte
            // after it are one replacement apiece, and the new bytes are
            // decoded from their start.
            for (int i = 0; i < keptCount; ++i)
                *out++ = replacement;
            invalid += keptCount;
        }
        else {
            if (!headerDone && out[-1] == 0xFEFF)
                --out;
            src += used - keptCount;
        }
        headerDone = true;
    }

    // The first byte of the stream ends the header, valid or not, so only a
    // byte-order mark that opens the stream is dropped, however the input is
    // split.
    if (!headerDone) {
        const uchar lead = *src++;
        const int used = EkUtf8DecodeSequence(lead, out, src, end);
        if (used == -2) {
            --src; // cut off: kept below for the next call
        }
        else {
            headerDone = true;
            if (used == -1) {
                *out++ = replacement;
                ++invalid;
            }
            else if (out[-1] == 0xFEFF) {
                --out;
            }
        }
    }

    const uchar* cutOff = decodeBody(out, src, end, replacement, &invalid);

    if (state) {
        state->invalidChars += invalid;
        if (headerDone)
            state->flags |= EkConverterState::IgnoreHeader;
        state->remainingChars = cutOff ? int(end - cutOff) : 0;
        if (cutOff)
            std::memcpy(state->stateData, cutOff, size_t(end - cutOff));
    }
    else if (cutOff) {
        for (const uchar* p = cutOff; p < end; ++p)
            *out++ = kReplacement;
    }
    finish(result, out);
    return result;
}

char* EkUtf8EncodeToBuffer(char* buffer, const CEkChar* units, size_t count)
{
    uchar* out = reinterpret_cast<uchar*>(buffer);
    const char16_t* src = reinterpret_cast<const char16_t*>(units);
    const char16_t* const end = src + count;
    const __m128i zero = _mm_setzero_si128();
    while (src < end) {
        // ASCII 16 units at a time; the output has room for at least one
        // byte per unit still to come, so storing a whole block is safe.
        // Units from 0x80 narrow to 0x80-0xFF or saturate to 0xFF or 0, so a
        // byte that is not above 0 marks a unit for the scalar loop (a zero
        // unit goes there too, harmlessly).
        const char16_t* nextAscii = end;
        while (end - src >= 16) {
            const __m128i packed =
                _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
            const unsigned mask =
                ~unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(packed, zero))) & 0xFFFF;
            if (mask) {
                // The scalar loop takes the block up to its last marked unit,
                // so the next block load is likely to be all ASCII.
                nextAscii = src + (31 - __builtin_clz(mask)) + 1;
                const int ascii = countTrailingZeros(mask);
                src += ascii;
                out += ascii;
                break;
            }
            src += 16;
            out += 16;
        }
        do {
            if (src >= end)
                break;
            const char16_t u = *src++;
            if (u < 0x80) {
                *out++ = uchar(u);
            }
            else if (u < 0x800) {
                *out++ = uchar(0xC0 | (u >> 6));
                *out++ = uchar(0x80 | (u & 0x3F));
            }
            else if (!CEkChar::isSurrogate(u)) {
                *out++ = uchar(0xE0 | (u >> 12));
                *out++ = uchar(0x80 | ((u >> 6) & 0x3F));
                *out++ = uchar(0x80 | (u & 0x3F));
            }
            else if (CEkChar::isHighSurrogate(u) && src < end && CEkChar::isLowSurrogate(*src)) {
                const char32_t cp = CEkChar::surrogateToUcs4(u, *src++);
                *out++ = uchar(0xF0 | (cp >> 18));
                *out++ = uchar(0x80 | ((cp >> 12) & 0x3F));
                *out++ = uchar(0x80 | ((cp >> 6) & 0x3F));
                *out++ = uchar(0x80 | (cp & 0x3F));
            }
            else {
                // An unpaired surrogate cannot be encoded.
                *out++ = '?';
            }
        } while (src < nextAscii);
    }
    return reinterpret_cast<char*>(out);
}

namespace {

// Bytes the encoder writes at most: one per ASCII unit, three per other
// unit (a surrogate pair takes four, a lone surrogate one). Sizing by this
// instead of three bytes per unit leaves at most half of the block unused, so
// the result is not shrunk, and its tail not handed back to the system, on
// every call.
size_t utf8UpperBound(const char16_t* units, size_t count)
{
    const __m128i zero = _mm_setzero_si128();
    size_t ascii = 0;
    size_t i = 0;
    while (i + 16 <= count) {
        // Per-byte counts, emptied before they can wrap; a zero unit counts as
        // non-ASCII, which only loosens the bound.
        __m128i lanes = zero;
        for (int step = 0; step < 255 && i + 16 <= count; ++step, i += 16) {
            const __m128i packed =
                _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8)));
            lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(packed, zero));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        ascii += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
    }
    for (; i < count; ++i)
        ascii += units[i] < 0x80;
    return ascii + (count - ascii) * 3;
}

} // namespace

CEkByteArray EkUtf8Encode(const CEkChar* units, int count)
{
    if (count <= 0)
        return CEkByteArray("", 0);
    const size_t room = utf8UpperBound(reinterpret_cast<const char16_t*>(units), size_t(count));
    if (room > size_t(0x7FFFFFE6))
        EkArrayAllocationFailure("EkUtf8Encode");
    CEkByteArray result(int(room), CEkByteArray::Uninitialized);
    char* begin = result.data();
    char* end = EkUtf8EncodeToBuffer(begin, units, size_t(count));
    result.resize(int(end - begin));
    return result;
}

namespace {

// Reads the byte-order state of a UTF-16 or UTF-32 decoder and puts its
// pending bytes in front of the input.
struct WideDecodeInput {
    uchar pending[4] = {};
    int pendingCount = 0;
    bool headerDone = false;
    EkDataEndianness order;

    WideDecodeInput(const EkConverterState* state, EkDataEndianness given) : order(given)
    {
        if (state) {
            headerDone = (state->flags & EkConverterState::IgnoreHeader) != 0;
            if (order == DetectEndianness)
                order = EkDataEndianness(state->stateData[kEndianWord]);
            pendingCount = state->remainingChars;
            std::memcpy(pending, &state->stateData[kPendingWord], sizeof(uint32_t));
        }
        if (headerDone && order == DetectEndianness)
            order = LittleEndianness;
    }

    void save(EkConverterState* state, const uchar* rest, int restCount) const
    {
        if (!state)
            return;
        if (headerDone)
            state->flags |= EkConverterState::IgnoreHeader;
        state->stateData[kEndianWord] = uint32_t(order);
        state->remainingChars = restCount;
        uint32_t word = 0;
        std::memcpy(&word, rest, size_t(restCount));
        state->stateData[kPendingWord] = word;
    }
};

char16_t readUnit(const uchar* p, EkDataEndianness order)
{
    return order == LittleEndianness ? char16_t(p[0] | (p[1] << 8)) : char16_t((p[0] << 8) | p[1]);
}

char32_t readValue(const uchar* p, EkDataEndianness order)
{
    if (order == LittleEndianness)
        return char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
    return char32_t(p[0]) << 24 | char32_t(p[1]) << 16 | char32_t(p[2]) << 8 | char32_t(p[3]);
}

} // namespace

CEkString EkUtf16Decode(const char* bytes, int length, EkConverterState* state,
                        EkDataEndianness order)
{
    WideDecodeInput input(state, order);
    const uchar* src = reinterpret_cast<const uchar*>(bytes);
    const uchar* const end = src + (length > 0 ? length : 0);
    CEkString result = bufferString(size_t(end - src) + 1);
    char16_t* out = unitsOf(result);
    char16_t* const begin = out;

    uchar pair[2];
    const uchar* unit = nullptr;
    auto nextUnit = [&]() -> bool {
        if (input.pendingCount) {
            if (src == end)
                return false;
            pair[0] = input.pending[0];
            pair[1] = *src++;
            input.pendingCount = 0;
            unit = pair;
            return true;
        }
        if (end - src < 2)
            return false;
        unit = src;
        src += 2;
        return true;
    };

    if (!input.headerDone && nextUnit()) {
        input.headerDone = true;
        char16_t first = readUnit(unit, input.order);
        if (input.order == DetectEndianness) {
            input.order = LittleEndianness;
            if (first == 0xFEFF)
                input.order = BigEndianness;
            else if (first != 0xFFFE)
                *out++ = readUnit(unit, LittleEndianness);
        }
        else if (first != 0xFEFF) {
            *out++ = first;
        }
    }
    if (input.pendingCount && nextUnit())
        *out++ = readUnit(unit, input.order);
    const size_t whole = size_t(end - src) / 2;
    if (input.order == LittleEndianness) {
        std::memcpy(out, src, whole * 2);
        out += whole;
        src += whole * 2;
    }
    else {
        for (size_t i = 0; i < whole; ++i, src += 2)
            *out++ = readUnit(src, BigEndianness);
    }
    // A last odd byte waits for the next call (or is dropped without a state).
    if (!input.pendingCount && src < end)
        input.save(state, src, 1);
    else
        input.save(state, input.pending, input.pendingCount);
    result.resize(int(out - begin));
    return result;
}

CEkString EkUcs4Decode(const char* bytes, int length, EkConverterState* state,
                       EkDataEndianness order)
{
    WideDecodeInput input(state, order);
    const uchar* src = reinterpret_cast<const uchar*>(bytes);
    const uchar* const end = src + (length > 0 ? length : 0);
    const size_t total = size_t(input.pendingCount) + size_t(end - src);
    CEkString result = bufferString(total / 4 * 2 + 1);
    char16_t* out = unitsOf(result);
    char16_t* const begin = out;
    int invalid = 0;

    uchar group[4];
    std::memcpy(group, input.pending, 4);
    int filled = input.pendingCount;
    while (src < end) {
        group[filled++] = *src++;
        if (filled < 4)
            continue;
        filled = 0;
        char32_t value = readValue(group, input.order);
        if (!input.headerDone) {
            input.headerDone = true;
            if (input.order == DetectEndianness) {
                input.order = LittleEndianness;
                if (value == 0x0000FEFF)
                    input.order = BigEndianness;
                if (value == 0x0000FEFF || value == 0xFFFE0000)
                    continue;
                value = readValue(group, LittleEndianness);
            }
            else if (value == 0xFEFF) {
                continue;
            }
        }
        if (value < 0x10000 && !CEkChar::isSurrogate(value)) {
            *out++ = char16_t(value);
        }
        else if (value >= 0x10000 && value <= 0x10FFFF) {
            *out++ = CEkChar::highSurrogate(value);
            *out++ = CEkChar::lowSurrogate(value);
        }
        else {
            // Surrogate values and values past U+10FFFF are not characters.
            *out++ = kReplacement;
            ++invalid;
        }
    }
    if (state)
        state->invalidChars += invalid;
    input.save(state, group, filled);
    result.resize(int(out - begin));
    return result;
}

void EkFromLatin1(CEkChar* units, const char* latin1, size_t count)
{
    char16_t* out = reinterpret_cast<char16_t*>(units);
    const uchar* src = reinterpret_cast<const uchar*>(latin1);
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 16; count -= 16, src += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    while (count--)
        *out++ = *src++;
}

void EkToLatin1(char* latin1, const CEkChar* units, size_t count)
{
    uchar* out = reinterpret_cast<uchar*>(latin1);
    const char16_t* src = reinterpret_cast<const char16_t*>(units);
    const __m128i question = _mm_set1_epi16('?');
    const __m128i above = _mm_set1_epi16(short(0x00FF));
    const __m128i signFlip = _mm_set1_epi16(short(0x8000));
    for (; count >= 16; count -= 16, src += 16, out += 16) {
        __m128i halves[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8 * h));
            // Unsigned "greater than 0xFF" by comparing with the sign bit flipped.
            const __m128i tooLarge =
                _mm_cmpgt_epi16(_mm_xor_si128(v, signFlip), _mm_xor_si128(above, signFlip));
            halves[h] =
                _mm_or_si128(_mm_and_si128(tooLarge, question), _mm_andnot_si128(tooLarge, v));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(halves[0], halves[1]));
    }
    while (count--) {
        const char16_t u = *src++;
        *out++ = u > 0xFF ? '?' : uchar(u);
    }
}
