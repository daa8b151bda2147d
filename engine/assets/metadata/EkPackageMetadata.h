#pragma once

#include "engine/assets/EkAssetPackage.h"

class CEkJsonArray;
class CEkXmlStreamReader;

// The engine's own version as packages state theirs: 3.0.0.
constexpr uint64_t kEkEngineSdkVersion = 0x300000000ull;

// Whether a package asking for this lowest engine version ("major.minor.patch")
// may be used. Text that is not three non-negative numbers is logged as
// missing and accepted.
bool EkCheckMinSdkVersion(const CEkString& text);

// Fills the table from a "translation" array: entries for the interface
// language with both texts set; the first entry of a source text counts.
void EkReadJsonTranslations(const CEkJsonArray& entries, CEkTranslationTable& table);
// The same from the "entry" children of the "translation" element the reader
// stands on; returns with the reader on that element's end.
void EkReadXmlTranslations(CEkXmlStreamReader& reader, CEkTranslationTable& table);

class CEkJsonObject;

// "refDuration" in milliseconds: truncated toward zero, 1000 when absent or
// not a number, at least 1.
int32_t EkReadRefDuration(const CEkJsonObject& root);
