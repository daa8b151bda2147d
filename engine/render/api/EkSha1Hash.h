#pragma once

#include "engine/core/text/EkByteArray.h"

#include <cstdint>

// SHA-1 (FIPS 180-4) over data fed in pieces. The digest is computed on the
// first call of Result and then returned as stored; data added after that
// changes nothing.
class CEkSha1Hash {
public:
    CEkSha1Hash() { Init(); }

    void Init();
    void AddData(const char* data, int64_t length);
    void AddData(const CEkByteArray& data) { AddData(data.constData(), data.size()); }
    // The 20-byte digest.
    CEkByteArray Result();

private:
    void processBlock(const unsigned char* block);

    uint32_t m_state[5];
    unsigned char m_block[64];
    uint32_t m_blockFill = 0;
    uint64_t m_length = 0;
    bool m_finished = false;
    unsigned char m_digest[20];
};
