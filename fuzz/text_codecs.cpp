// Decodes arbitrary bytes with every stateful decoder (UTF-8, as the text
// decoder runs it, UTF-16 and UTF-32 in each byte order), whole and in
// pieces: however the input is split, the joined pieces equal the whole, with
// the same replacements and the same bytes left waiting. The first byte seeds the piece sizes; the
// rest is the text. Decoded UTF-8 also encodes and decodes back to itself.
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"
#include "engine/core/text/EkTextCodec.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

using Decode = std::function<CEkString(const char*, int, EkConverterState*)>;

// Piece sizes from 0 to 5 bytes, now and then 64, from a small generator.
class CPieceSizes {
public:
    explicit CPieceSizes(uint8_t seed) : m_state(seed * 2654435761u + 1) {}
    int next()
    {
        m_state = m_state * 1103515245u + 12345u;
        const uint32_t value = m_state >> 16;
        return value % 8 == 7 ? 64 : int(value % 6);
    }

private:
    uint32_t m_state;
};

void checkSplitEqualsWhole(const Decode& decode, const char* text, int size, uint8_t seed)
{
    EkConverterState whole;
    const CEkString expected = decode(text, size, &whole);
    EkConverterState split;
    CEkString joined;
    CPieceSizes sizes(seed);
    for (int at = 0; at < size;) {
        const int piece = std::min(size - at, sizes.next());
        joined.append(decode(text + at, piece, &split));
        at += piece;
    }
    EkFuzzCheck(joined == expected);
    EkFuzzCheck(split.invalidChars == whole.invalidChars);
    EkFuzzCheck(split.remainingChars == whole.remainingChars);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 16))
        return 0;
    const uint8_t seed = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = int(size - 1);

    checkSplitEqualsWhole(EkUtf8DecodeStateful, text, length, seed);
    for (EkDataEndianness order : {DetectEndianness, BigEndianness, LittleEndianness}) {
        using namespace std::placeholders;
        checkSplitEqualsWhole(std::bind(EkUtf16Decode, _1, _2, _3, order), text, length, seed);
        checkSplitEqualsWhole(std::bind(EkUcs4Decode, _1, _2, _3, order), text, length, seed);
    }

    // A leading U+FEFF would be taken for a byte-order mark the second time.
    const CEkString decoded = CEkString::fromUtf8(text, length);
    const CEkByteArray encoded = decoded.toUtf8();
    if (decoded.isEmpty() || decoded.at(0).unicode() != 0xFEFF)
        EkFuzzCheck(CEkString::fromUtf8(encoded.constData(), encoded.size()) == decoded);
    return 0;
}
