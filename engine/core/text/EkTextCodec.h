#pragma once

#include "engine/core/text/EkChar.h"

#include <cstddef>
#include <cstdint>

class CEkByteArray;
class CEkString;

// What a decoder keeps between calls: the header flag, the bytes of an
// unfinished sequence and the number of replacements produced.
struct EkConverterState {
    enum Flag : uint32_t {
        DefaultConversion = 0,
        // The header is done: a byte-order mark is no longer looked for.
        IgnoreHeader = 0x1,
        // The private data is released by releaseFunction instead of free().
        FreeFunction = 0x2,
        // Invalid input becomes U+0000 instead of U+FFFD.
        ConvertInvalidToNull = 0x80000000,
    };

    explicit EkConverterState(uint32_t initialFlags = DefaultConversion) : flags(initialFlags) {}
    EkConverterState(const EkConverterState&) = delete;
    EkConverterState& operator=(const EkConverterState&) = delete;
    ~EkConverterState();

    uint32_t flags;
    int remainingChars = 0;
    int invalidChars = 0;
    // UTF-8: the kept bytes; UTF-16 and UTF-32: the byte order, the kept bytes.
    uint32_t stateData[3] = {0, 0, 0};
    void* d = nullptr;
    void (*releaseFunction)(EkConverterState*) = nullptr;
};

enum EkDataEndianness { DetectEndianness = 0, BigEndianness = 1, LittleEndianness = 2 };

// One UTF-8 sequence after its lead byte: 1 to 4 (bytes used, both cursors
// advance), -1 invalid (nothing written, input unchanged), -2 the input ends
// inside a sequence that is valid so far.
int EkUtf8DecodeSequence(unsigned char lead, char16_t*& out, const unsigned char*& in,
                         const unsigned char* end);

// Stateless decoding: each byte of a broken sequence becomes one U+FFFD; a
// leading byte-order mark is skipped. The output needs one unit per byte.
// Returns the end of the written units.
CEkChar* EkUtf8DecodeToBuffer(CEkChar* out, const char* bytes, size_t length,
                              bool* invalid = nullptr);
// The same without the byte-order-mark rule: EF BB BF gives U+FEFF.
CEkChar* EkUtf8DecodeWithMarkToBuffer(CEkChar* out, const char* bytes, size_t length,
                                      bool* invalid = nullptr);
CEkString EkUtf8ToString(const char* bytes, int length, bool* invalid = nullptr);
// Decoding that carries an unfinished sequence to the next call through state.
CEkString EkUtf8DecodeStateful(const char* bytes, int length, EkConverterState* state = nullptr);

// Unpaired surrogates become '?'. The output needs three bytes per unit;
// returns the end of the written bytes.
char* EkUtf8EncodeToBuffer(char* out, const CEkChar* units, size_t count);
CEkByteArray EkUtf8Encode(const CEkChar* units, int count);

CEkString EkUtf16Decode(const char* bytes, int length, EkConverterState* state = nullptr,
                        EkDataEndianness order = DetectEndianness);
CEkString EkUcs4Decode(const char* bytes, int length, EkConverterState* state = nullptr,
                       EkDataEndianness order = DetectEndianness);

// Latin-1 widening and narrowing; units above U+00FF narrow to '?'.
void EkFromLatin1(CEkChar* out, const char* latin1, size_t count);
void EkToLatin1(char* out, const CEkChar* units, size_t count);
