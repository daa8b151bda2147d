#pragma once

#include "engine/io/json/EkJsonPrivate.h"

enum EkJsonParseErrorCode {
    EkJsonErrorNone = 0,
    EkJsonErrorUnterminatedObject = 1,
    EkJsonErrorMissingColon = 2,
    EkJsonErrorUnterminatedArray = 3,
    EkJsonErrorMissingComma = 4,
    EkJsonErrorIllegalValue = 5,
    EkJsonErrorNumberAtEnd = 6,
    EkJsonErrorIllegalNumber = 7,
    EkJsonErrorIllegalEscape = 8,
    EkJsonErrorIllegalUtf8 = 9,
    EkJsonErrorUnterminatedString = 10,
    EkJsonErrorMissingMember = 11,
    EkJsonErrorTooDeep = 12,
    EkJsonErrorTooLarge = 13,
    EkJsonErrorTrailingGarbage = 14,
};

// Where parsing stopped (byte offset into the text) and why (0: no error).
struct CEkJsonParseError {
    int offset = 0;
    int error = EkJsonErrorNone;
};

// Turns UTF-8 JSON text in one pass straight into the binary form.
class CEkJsonParser {
public:
    CEkJsonParser(const char* json, int length);
    ~CEkJsonParser();
    CEkJsonParser(const CEkJsonParser&) = delete;
    CEkJsonParser& operator=(const CEkJsonParser&) = delete;

    // A new block owner (ref 1), or none with the error record filled.
    CEkJsonPrivate::Data* parse(CEkJsonParseError* error);

private:
    enum { NoToken = 0, EndOfText = -1 };

    int nextToken();
    void eatSpace();
    bool parseArray();
    bool parseObject();
    bool parseMember(int objectPosition);
    // Appends the table (an empty container has none, table offset 0) and fills the header.
    bool finishContainer(int position, bool isObject, const uint32_t* table, int count);
    bool parseValue(CEkJsonPrivate::Value* value, int basePosition);
    // null, true or false after its first letter.
    bool parseLiteral(const char* rest, int needed, CEkJsonPrivate::Value literal,
                      CEkJsonPrivate::Value* value);
    bool parseNumber(CEkJsonPrivate::Value* value, int basePosition);
    bool parseString(bool* isLatin1);
    // Stores one byte per character until a character above U+00FF or the
    // length limit; then leaves the cursor on the first text not stored.
    bool parseStringAsLatin1(int lengthPosition, bool* fits);
    // Turns the bytes stored so far into units, making room for the longer length field.
    bool widenToUtf16(int lengthPosition);
    bool parseStringAsUtf16(int lengthPosition);
    // Steps past the closing quote and pads the text to a multiple of four.
    bool endString();
    // Decodes one character at the cursor (an escape or a UTF-8 sequence).
    bool scanCharacter(char32_t* character);
    bool scanEscape(char32_t* character);
    bool scanUtf8(char32_t* character);
    // One level deeper and room for a container header: its position, or -1.
    int beginContainer();
    bool fail(int code);
    // Position of n new bytes in the output, or -1 (error set) when it cannot grow.
    int reserveSpace(int n)
    {
        if (long(m_current) + n >= m_capacity && !grow(n))
            return -1;
        const int position = m_current;
        m_current += n;
        return position;
    }
    // Capacity becomes 2 x capacity + n.
    bool grow(int n);
    bool checkOffset(int position, int basePosition);

    const char* m_begin;
    const char* m_json;
    const char* m_end;
    char* m_data = nullptr;
    int m_capacity = 0;
    int m_current = 0;
    int m_depth = 0;
    int m_lastError = EkJsonErrorNone;
};
