#pragma once

#include "engine/core/text/EkTextCodec.h"

class CEkByteArray;
class CEkString;

// A decoder chosen by character-set number (the IANA MIB number): 106 is
// UTF-8, 4 is Latin-1; no other encodings exist in the engine. A UTF-8
// sequence split between two calls is decoded whole.
class CEkTextDecoder {
public:
    enum Mib { Latin1Mib = 4, Utf8Mib = 106 };

    explicit CEkTextDecoder(int mib, uint32_t stateFlags = EkConverterState::DefaultConversion)
        : m_mib(mib), m_state(stateFlags)
    {
    }

    int mib() const { return m_mib; }
    CEkString toUnicode(const char* bytes, int length);
    CEkString toUnicode(const CEkByteArray& bytes);
    // True once any input was invalid.
    bool hasFailure() const { return m_state.invalidChars != 0; }

private:
    int m_mib;
    EkConverterState m_state;
};

// 106 for "utf-8", 4 for the Latin-1 names, 0 for anything else; any letter
// case.
int EkMibForCodecName(const CEkByteArray& name);
