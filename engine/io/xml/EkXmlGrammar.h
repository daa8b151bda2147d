#pragma once

#include <cstdint>
#include <string>

// Terminals of the XML reader's grammar, shared by its parts. Syntax errors
// name the terminals that could have followed, in this order.
namespace EkXml {

// Grammar terminals, in the order their display texts are listed.
enum Terminal {
    TEnd = 0,
    TControl,
    TSpace,
    TLess,
    TGreater,
    TAmp,
    THash,
    TQuote,
    TDoubleQuote,
    TLBracket,
    TRBracket,
    TLParen,
    TRParen,
    TPipe,
    TEqual,
    TPercent,
    TSlash,
    TColon,
    TSemicolon,
    TComma,
    TDash,
    TPlus,
    TStar,
    TDot,
    TQuestion,
    TBang,
    TLetter,
    TDigit,
    TCData,
    TDoctype,
    TElement,
    TAttlist,
    TEntity,
    TNotation,
    TSystem,
    TPublic,
    TNData,
    TRequired,
    TImplied,
    TFixed,
    TEmpty,
    TAny,
    TPCData,
    TNonChar,
    TInjected1,
    TInjected2,
    TInjected3,
    TCDataType,
    TId,
    TIdRef,
    TIdRefs,
    TEntities,
    TNmToken,
    TNmTokens,
    TXmlDecl,
    TVersion,
    TCount
};

inline const char* const kTerminalText[TCount] = {
    "end of file", nullptr,    " ",        "<",        ">",       "&",        "#",       "'",
    "\"",          "[",        "]",        "(",        ")",       "|",        "=",       "%",
    "/",           ":",        ";",        ",",        "-",       "+",        "*",       ".",
    "?",           "!",        "[a-zA-Z]", "[0-9]",    "[CDATA[", "DOCTYPE",  "ELEMENT", "ATTLIST",
    "ENTITY",      "NOTATION", "SYSTEM",   "PUBLIC",   "NDATA",   "REQUIRED", "IMPLIED", "FIXED",
    "EMPTY",       "ANY",      "PCDATA",   nullptr,    nullptr,   nullptr,    nullptr,   "CDATA",
    "ID",          "IDREF",    "IDREFS",   "ENTITIES", "NMTOKEN", "NMTOKENS", "<?xml",   "version"};

constexpr uint64_t T(int terminal)
{
    return uint64_t(1) << terminal;
}
// More than three alternatives: the message names only what was found.
constexpr uint64_t kMany = T(TLess) | T(TAmp) | T(TLetter) | T(TDigit);

inline bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline std::u16string fromAscii(const char* s)
{
    std::u16string out;
    while (*s)
        out += char16_t(static_cast<unsigned char>(*s++));
    return out;
}

} // namespace EkXml
