#pragma once

#include <array>
#include <cstdint>

// The AES block cipher, encryption direction only. Key setup takes keys of
// 128, 192 or 256 bits; the login password uses 128-bit keys.
class AES128Cipher {
public:
    static constexpr int kBlockSize = 16;

    // Returns 0 on success, non-zero for a key size other than 128, 192 or 256.
    int setKey(const uint8_t* key, int keyBits);
    // Encrypts one block; `in` and `out` may be the same buffer.
    void encryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;

private:
    std::array<uint32_t, 60> m_roundKeys{};
    int m_rounds = 0;
};
