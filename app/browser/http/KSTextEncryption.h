#pragma once

#include <QByteArray>
#include <QString>

// The login password travels only in this form: AES-128-ECB with PKCS#7
// padding under a 16-byte key, written in Base64 with CR LF after every 76
// characters. Nothing in the application decrypts it.

// Base64 with a line break after every 19 complete groups of three bytes.
QByteArray Base64EncodeLines(const QByteArray& bytes);

// A key shorter than 16 bytes is filled up with bytes of value 16 minus its
// length; of a longer one the first 16 bytes count.
QByteArray AesEcbEncryptBase64(const QByteArray& data, const QByteArray& key);

// UTF-8 of both texts, encrypted; the result is ASCII.
QString EncryptText(const QString& text, const QString& key);
