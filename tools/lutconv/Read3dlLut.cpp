#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

#include <algorithm>
#include <vector>

namespace {

// The level line: non-empty parts that are all unsigned integers.
bool isLevelLine(const QString& line)
{
    const QStringList parts = LutNonEmptyParts(line);
    return !parts.isEmpty() && LutAllUnsigned(parts);
}

// The first entry: exactly three integers.
bool isFirstEntry(const QString& line)
{
    const QStringList parts = LutNonEmptyParts(line);
    return parts.size() == 3 && LutAllIntegers(parts);
}

// Output bits named by a Lustre "Mesh <input bits> <output bits>" line; 0
// when the line is not one.
int meshOutputBits(const QString& line)
{
    const QStringList parts = LutNonEmptyParts(line);
    return parts.size() == 3 && parts[0] == "Mesh" ? parts[2].toInt() : 0;
}

// Without a Mesh line the depth is the smallest of 10, 12 and 16 bits that
// holds every value.
float fullScale(int bits, uint32_t largest)
{
    if (bits <= 0 || bits > 32)
        bits = largest <= 1023 ? 10 : largest <= 4095 ? 12 : 16;
    return float((uint64_t(1) << bits) - 1);
}

} // namespace

// The grid levels as integers on one line, then N^3 lines of three integers
// with blue fastest, in 10, 12 or 16 bits.
EkResult Read3dlLut(const QString& path, LutInfo* record)
{
    if (const EkResult suffix = LutCheckSuffix(path, "3dl"); EkFailed(suffix))
        return suffix;
    record->is3D = true;
    LutSourceLines lines;
    if (!lines.open(path))
        return EkErrFileOpen;
    int bits = 0;
    const auto levelLineOrMesh = [&bits](const QString& text) {
        bits = std::max(bits, meshOutputBits(text));
        return isLevelLine(text);
    };
    if (!lines.find(levelLineOrMesh, false))
        return EkErrUnexpected;
    const QStringList shaper = LutNonEmptyParts(lines.current());
    if (const EkResult prepared = LutPrepare(record, true, uint32_t(shaper.size()));
        EkFailed(prepared))
        return prepared;
    // The shaper's last entry is the input's full scale (1023 for 10 bits).
    const float inputScale = float(shaper.last().toUInt());
    for (uint32_t i = 0; i < record->N; ++i)
        record->levels[i] = inputScale > 0 ? float(shaper[int(i)].toUInt()) / inputScale : 0.0f;

    if (!lines.find(isFirstEntry, false))
        return EkErrUnexpected;
    const uint64_t limit = uint64_t(record->N) * record->N * record->N;
    std::vector<uint32_t> values(limit * 3, 0);
    uint32_t largest = 0;
    for (uint64_t k = 0; k < limit; ++k) {
        if (k > 0 && !lines.nextNonBlank())
            break;
        const QStringList parts = LutNonEmptyParts(lines.current());
        for (int c = 0; c < 3 && c < parts.size(); ++c) {
            values[k * 3 + c] = uint32_t(parts[c].toInt());
            largest = std::max(largest, values[k * 3 + c]);
        }
    }
    const float outputScale = fullScale(bits, largest);
    for (size_t i = 0; i < values.size(); ++i)
        record->tableF[i] = float(values[i]) / outputScale;
    return LutFinish(record);
}
