#include "app/browser/http/AES128Cipher.h"

#include <mutex>

namespace {

struct CipherTables {
    uint8_t sbox[256];
    // Round tables: SubBytes and MixColumns of one byte in each of the four
    // row positions of a column.
    uint32_t round[4][256];
};

uint8_t multiplyByX(uint8_t value)
{
    return static_cast<uint8_t>((value << 1) ^ ((value & 0x80) ? 0x1b : 0));
}

uint32_t rotateRight8(uint32_t word)
{
    return (word >> 8) | (word << 24);
}

// The substitution box is the multiplicative inverse in GF(2^8) followed by
// the affine map; walking powers of 3 and of its inverse gives the inverses.
void generateTables(CipherTables& tables)
{
    uint8_t power = 1;
    uint8_t inverse = 1;
    do {
        power = static_cast<uint8_t>(power ^ multiplyByX(power));
        inverse ^= static_cast<uint8_t>(inverse << 1);
        inverse ^= static_cast<uint8_t>(inverse << 2);
        inverse ^= static_cast<uint8_t>(inverse << 4);
        if (inverse & 0x80)
            inverse ^= 0x09;
        uint8_t affine = inverse;
        for (int shift = 1; shift <= 4; ++shift)
            affine ^= static_cast<uint8_t>((inverse << shift) | (inverse >> (8 - shift)));
        tables.sbox[power] = static_cast<uint8_t>(affine ^ 0x63);
    } while (power != 1);
    tables.sbox[0] = 0x63;

    for (int byte = 0; byte < 256; ++byte) {
        const uint8_t s = tables.sbox[byte];
        const uint8_t s2 = multiplyByX(s);
        const uint8_t s3 = static_cast<uint8_t>(s2 ^ s);
        // Column bytes (2s, s, s, 3s) packed with row 0 in the lowest byte.
        const uint32_t column = uint32_t(s2) | uint32_t(s) << 8 | uint32_t(s) << 16 |
                                uint32_t(s3) << 24;
        tables.round[0][byte] = column;
        for (int row = 1; row < 4; ++row)
            tables.round[row][byte] = (tables.round[row - 1][byte] << 8) |
                                      (tables.round[row - 1][byte] >> 24);
    }
}

const CipherTables& cipherTables()
{
    static CipherTables tables;
    static std::once_flag once;
    std::call_once(once, [] { generateTables(tables); });
    return tables;
}

uint32_t loadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void storeWord(uint32_t word, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

uint32_t substituteWord(const uint8_t* sbox, uint32_t word)
{
    return uint32_t(sbox[word & 0xff]) | uint32_t(sbox[(word >> 8) & 0xff]) << 8 |
           uint32_t(sbox[(word >> 16) & 0xff]) << 16 | uint32_t(sbox[word >> 24]) << 24;
}

} // namespace

int AES128Cipher::setKey(const uint8_t* key, int keyBits)
{
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        return -1;
    const CipherTables& tables = cipherTables();
    const int keyWords = keyBits / 32;
    m_rounds = keyWords + 6;
    const int totalWords = 4 * (m_rounds + 1);
    for (int i = 0; i < keyWords; ++i)
        m_roundKeys[i] = loadWord(key + 4 * i);
    uint8_t roundConstant = 1;
    for (int i = keyWords; i < totalWords; ++i) {
        uint32_t word = m_roundKeys[i - 1];
        if (i % keyWords == 0) {
            word = substituteWord(tables.sbox, rotateRight8(word)) ^ roundConstant;
            roundConstant = multiplyByX(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            word = substituteWord(tables.sbox, word);
        }
        m_roundKeys[i] = m_roundKeys[i - keyWords] ^ word;
    }
    return 0;
}

void AES128Cipher::encryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const
{
    const CipherTables& tables = cipherTables();
    uint32_t state[4];
    for (int c = 0; c < 4; ++c)
        state[c] = loadWord(in + 4 * c) ^ m_roundKeys[c];
    for (int round = 1; round <= m_rounds; ++round) {
        uint32_t next[4];
        const uint32_t* roundKey = &m_roundKeys[4 * round];
        for (int c = 0; c < 4; ++c) {
            // ShiftRows: row r of column c comes from column c + r.
            const uint8_t b0 = state[c] & 0xff;
            const uint8_t b1 = (state[(c + 1) % 4] >> 8) & 0xff;
            const uint8_t b2 = (state[(c + 2) % 4] >> 16) & 0xff;
            const uint8_t b3 = state[(c + 3) % 4] >> 24;
            if (round < m_rounds) {
                next[c] = tables.round[0][b0] ^ tables.round[1][b1] ^ tables.round[2][b2] ^
                          tables.round[3][b3];
            } else {
                next[c] = uint32_t(tables.sbox[b0]) | uint32_t(tables.sbox[b1]) << 8 |
                          uint32_t(tables.sbox[b2]) << 16 | uint32_t(tables.sbox[b3]) << 24;
            }
            next[c] ^= roundKey[c];
        }
        for (int c = 0; c < 4; ++c)
            state[c] = next[c];
    }
    for (int c = 0; c < 4; ++c)
        storeWord(state[c], out + 4 * c);
}
