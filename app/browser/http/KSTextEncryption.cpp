#include "app/browser/http/KSTextEncryption.h"

#include "app/browser/http/AES128Cipher.h"

#include <algorithm>

namespace {
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGroupsPerLine = 19;
constexpr int kBlock = AES128Cipher::kBlockSize;
} // namespace

QByteArray Base64EncodeLines(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int count = bytes.size();
    QByteArray text;
    text.reserve(count / 3 * 4 + count / 57 * 2 + 4);
    int groups = 0;
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        const uint32_t triple = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text.append(kBase64Alphabet[(triple >> shift) & 0x3f]);
        if (++groups == kGroupsPerLine) {
            text.append("\r\n");
            groups = 0;
        }
    }
    const int remaining = count - i;
    if (remaining > 0) {
        uint32_t triple = uint32_t(data[i]) << 16;
        if (remaining == 2)
            triple |= uint32_t(data[i + 1]) << 8;
        text.append(kBase64Alphabet[(triple >> 18) & 0x3f]);
        text.append(kBase64Alphabet[(triple >> 12) & 0x3f]);
        text.append(remaining == 2 ? kBase64Alphabet[(triple >> 6) & 0x3f] : '=');
        text.append('=');
    }
    return text;
}

QByteArray AesEcbEncryptBase64(const QByteArray& data, const QByteArray& key)
{
    uint8_t keyBlock[kBlock];
    const int keyLength = std::min(key.size(), kBlock);
    for (int i = 0; i < kBlock; ++i)
        keyBlock[i] = i < keyLength ? static_cast<uint8_t>(key[i])
                                    : static_cast<uint8_t>(kBlock - keyLength);
    AES128Cipher cipher;
    cipher.setKey(keyBlock, 128);

    // Padding is always present: a length that is a multiple of the block
    // size (0 included) gains a whole block of sixteen 16s.
    const int length = data.size();
    const int padding = kBlock - length % kBlock;
    QByteArray padded = data;
    padded.append(padding, static_cast<char>(padding));
    auto* blocks = reinterpret_cast<uint8_t*>(padded.data());
    for (int offset = 0; offset < padded.size(); offset += kBlock)
        cipher.encryptBlock(blocks + offset, blocks + offset);
    return Base64EncodeLines(padded);
}

QString EncryptText(const QString& text, const QString& key)
{
    return QString::fromLatin1(AesEcbEncryptBase64(text.toUtf8(), key.toUtf8()));
}
