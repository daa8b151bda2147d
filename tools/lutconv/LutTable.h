#pragma once

#include "engine/core/kernel/EkResult.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class LutInfo;
class LutSourceLines;

// Shared steps of the six source readers.

// The text after the last dot of the file name, lower-cased.
QString LutSuffix(const QString& path);
// 0 when path has the suffix, else EkErrUnsupportedFileType.
EkResult LutCheckSuffix(const QString& path, const char* suffix);

// Sizes the record for N levels: evenly spaced levels from 0 to 1 and a
// table of zeros. N of 0 or 1 and tables the engine could not hold (3D
// above 65 levels) are refused before anything is allocated.
EkResult LutPrepare(LutInfo* lut, bool is3D, uint32_t levelCount);

// Refuses (EkErrUnexpected) curves whose size line claims more entry lines
// than the rest of the file could hold at a byte each, before a table of that
// size is allocated: a few bytes must not make gigabytes.
EkResult LutCheckClaimedLines(LutSourceLines& lines, uint64_t claimedLines);

// Stores a 3D entry line: with more than three parts its first three are
// red, green and blue, with fewer the missing components stay 0. File order
// stores the k-th entry at k; remapped order reads the file's red-fastest
// entries into the record's blue-fastest order.
enum class LutEntryOrder { File, RedFastest };
void LutStoreEntry(LutInfo* lut, uint64_t k, const QStringList& parts, LutEntryOrder order);

// The 3D entries, up to N^3: the current line when fromCurrent is set, then
// every later non-blank line.
void LutReadEntries(LutSourceLines& lines, bool fromCurrent, LutInfo* lut, LutEntryOrder order);

// Ends a read: curves of more than 256 points are resampled to 256 and the
// byte table is derived. Returns 0.
EkResult LutFinish(LutInfo* lut);

// A component as a byte: trunc(value x 255 + 0.5) held to 0..255.
uint8_t LutComponentByte(float value);
