#include "app/browser/http/AES128Cipher.h"
#include "app/browser/http/KSTextEncryption.h"

#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QByteArray cipherHex(const QByteArray& keyHex, const QByteArray& plainHex)
{
    const QByteArray key = QByteArray::fromHex(keyHex);
    QByteArray block = QByteArray::fromHex(plainHex);
    AES128Cipher cipher;
    EXPECT_EQ(cipher.setKey(reinterpret_cast<const uint8_t*>(key.constData()), key.size() * 8), 0);
    auto* bytes = reinterpret_cast<uint8_t*>(block.data());
    cipher.encryptBlock(bytes, bytes);
    return block.toHex();
}

QByteArray withoutLineBreaks(QByteArray text)
{
    return text.replace("\r\n", "").replace("\n", "");
}

} // namespace

TEST(KSTextEncryptionTest, CipherMatchesTheStandardsExampleVectors)
{
    const QByteArray plain = "00112233445566778899aabbccddeeff";
    EXPECT_EQ(cipherHex("000102030405060708090a0b0c0d0e0f", plain),
              "69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(cipherHex("000102030405060708090a0b0c0d0e0f1011121314151617", plain),
              "dda97ca4864cdfe06eaf70a0ec0d7191");
    EXPECT_EQ(cipherHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                        plain),
              "8ea2b7ca516745bfeafc49904b496089");
    AES128Cipher cipher;
    const uint8_t key[16] = {};
    EXPECT_NE(cipher.setKey(key, 64), 0);
}

TEST(KSTextEncryptionTest, PaddingAlwaysAddsAtLeastOneByte)
{
    const struct {
        int length;
        int characters;
        const char* ending;
    } cases[] = {{0, 24, "=="}, {10, 24, "=="}, {16, 44, "="}};
    for (const auto& c : cases) {
        const QByteArray text = AesEcbEncryptBase64(QByteArray(c.length, 'x'), "Tq7RzYe2nVbX5cLw");
        EXPECT_EQ(text.size(), c.characters) << c.length;
        EXPECT_TRUE(text.endsWith(c.ending)) << c.length;
        EXPECT_FALSE(text.endsWith(QByteArray(c.ending) + "=")) << c.length;
    }
}

TEST(KSTextEncryptionTest, Base64BreaksLinesAfterEveryCompleteSeventySixCharacters)
{
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    EXPECT_EQ(Base64EncodeLines(QByteArray::fromHex("fbff")), "+/8=");
    const QByteArray of56 = Base64EncodeLines(QByteArray(56, '\xa5'));
    EXPECT_EQ(of56.size(), 76);
    EXPECT_FALSE(of56.contains('\r'));
    const QByteArray of57 = Base64EncodeLines(QByteArray(57, '\xa5'));
    EXPECT_EQ(of57.size(), 78);
    EXPECT_TRUE(of57.endsWith("\r\n"));
    const QByteArray of58 = Base64EncodeLines(QByteArray(58, '\xa5'));
    EXPECT_EQ(of58.mid(76), "\r\npQ==");
    EXPECT_EQ(withoutLineBreaks(of58), QByteArray(58, '\xa5').toBase64());
    for (char c : withoutLineBreaks(of58))
        EXPECT_TRUE(alphabet.contains(c) || c == '=');
}

TEST(KSTextEncryptionTest, ShortKeysArePaddedAndLongKeysCut)
{
    // A 15-character key gains one byte of value 1.
    EXPECT_EQ(AesEcbEncryptBase64("secret", "Tq7RzYe2nVbX5cL"),
              AesEcbEncryptBase64("secret", QByteArray("Tq7RzYe2nVbX5cL") + '\x01'));
    EXPECT_EQ(AesEcbEncryptBase64("secret", "Tq7RzYe2nVbX5cLwEXTRA"),
              AesEcbEncryptBase64("secret", "Tq7RzYe2nVbX5cLw"));
    EXPECT_EQ(AesEcbEncryptBase64("secret", ""),
              AesEcbEncryptBase64("secret", QByteArray(16, '\x10')));
}

TEST(KSTextEncryptionTest, EqualPlainBlocksGiveEqualCipherBlocks)
{
    const QByteArray cipher =
        QByteArray::fromBase64(withoutLineBreaks(AesEcbEncryptBase64(QByteArray(32, 'q'), "k")));
    ASSERT_EQ(cipher.size(), 48);
    EXPECT_EQ(cipher.mid(0, 16), cipher.mid(16, 16));
    EXPECT_NE(cipher.mid(0, 16), cipher.mid(32, 16));
}

// The same texts through python3's cryptography module and through openssl.
TEST(KSTextEncryptionTest, MatchesPythonAndOpenssl)
{
    const std::string folder = EkFreshTestFolder();
    const QByteArray key = "Tq7RzYe2nVbX5cLw";
    const QString texts[] = {"", "plumvakrot", "0123456789abcdef",
                             QString(47, QChar('p')), QString::fromUtf8("Grüße 密码 +/=")};
    int index = 0;
    for (const QString& text : texts) {
        const std::string path = folder + "/plain" + std::to_string(index++);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        const QByteArray ours = EncryptText(text, QString::fromLatin1(key)).toLatin1();

        const std::string python = EkReadCommandOutput(EkPythonCommand(
            "import base64, sys\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "data = open(sys.argv[1], 'rb').read()\n"
            "pad = 16 - len(data) % 16\n"
            "data += bytes([pad]) * pad\n"
            "enc = Cipher(algorithms.AES(sys.argv[2].encode()), modes.ECB()).encryptor()\n"
            "sys.stdout.write(base64.b64encode(enc.update(data) + enc.finalize()).decode())\n",
            "'" + path + "' " + key.toStdString()));
        EXPECT_EQ(withoutLineBreaks(ours).toStdString(), python) << path;

        const std::string openssl = EkReadCommandOutput(
            "openssl enc -aes-128-ecb -nosalt -K " + key.toHex().toStdString() +
            " -base64 -A -in '" + path + "'");
        EXPECT_EQ(withoutLineBreaks(ours).toStdString(), withoutLineBreaks(openssl.c_str()).toStdString())
            << path;
    }
}
