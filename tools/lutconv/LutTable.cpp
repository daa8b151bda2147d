/*
 * Holds the steps by which a format reader fills a record. LutPrepare must come first, since
 * storing an entry writes into a table that already has its full size; LutFinish comes last, since
 * it derives the bytes from the finished floats. Entries that the file lacks keep the zeros from
 * LutPrepare.
 */
#include "tools/lutconv/LutTable.h"

#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/ReadLutFile.h"
#include "tools/lutconv/format/EkLutFileFormat.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Curves longer than this are resampled: the engine's curves have 256 points.
constexpr uint32_t kMaxCurvePoints = 256;

uint64_t entryCount(const LutInfo& lut)
{
    return lut.is3D ? uint64_t(lut.N) * lut.N * lut.N : lut.N;
}

// N levels from 0 to 1: level i = i x (1 / (N - 1)).
void setEvenLevels(LutInfo* lut, uint32_t levelCount)
{
    lut->N = levelCount;
    const float step = 1.0f / float(levelCount - 1);
    lut->levels.resize(levelCount);
    for (uint32_t i = 0; i < levelCount; ++i)
        lut->levels[i] = float(i) * step;
}

} // namespace

QString LutSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

EkResult LutCheckSuffix(const QString& path, const char* suffix)
{
    return LutSuffix(path) == QLatin1String(suffix) ? EkOk : EkErrUnsupportedFileType;
}

EkResult LutPrepare(LutInfo* lut, bool is3D, uint32_t levelCount)
{
    lut->is3D = is3D;
    // One level would make the step 1 / (N - 1) a division by zero. The product is taken in 64
    // bits because three times a large N does not fit in 32.
    if (levelCount < 2 || (is3D && levelCount > EkLutMaxLevels) ||
        uint64_t(levelCount) * 3 > std::numeric_limits<uint32_t>::max())
        return EkErrUnexpected;
    setEvenLevels(lut, levelCount);
    lut->tableF.assign(entryCount(*lut) * 3, 0.0f);
    return EkOk;
}

EkResult LutCheckClaimedLines(LutSourceLines& lines, uint64_t claimedLines)
{
    const qint64 remaining = lines.remainingBytes();
    // A negative remainder counts as 0, as the cast alone would turn it into a huge number that
    // lets every claim pass.
    if (claimedLines <= uint64_t(std::max<qint64>(remaining, 0)))
        return EkOk;
    qWarning("LUT: the size line claims %llu entry lines, the file has %lld bytes left",
             static_cast<unsigned long long>(claimedLines), static_cast<long long>(remaining));
    return EkErrUnexpected;
}

void LutStoreEntry(LutInfo* lut, uint64_t k, const QStringList& parts, LutEntryOrder order)
{
    const uint64_t n = lut->N;
    // In a red-fastest file k % n is red, k / n % n green and k / (n * n) blue. With n = 3, k = 5
    // is red 2, green 1, blue 0 and goes to entry (2 x 3 + 1) x 3 + 0 = 21.
    const uint64_t entry =
        order == LutEntryOrder::File ? k : (k % n * n + k / n % n) * n + k / (n * n);
    float* components = lut->tableF.data() + entry * 3;
    for (int c = 0; c < 3 && c < parts.size(); ++c)
        components[c] = parts[c].toFloat();
}

void LutReadEntries(LutSourceLines& lines, bool fromCurrent, LutInfo* lut, LutEntryOrder order)
{
    const uint64_t limit = entryCount(*lut);
    uint64_t k = 0;
    // Stored without a look at the limit, which is at least 8 once LutPrepare has accepted a 3D
    // size.
    if (fromCurrent)
        LutStoreEntry(lut, k++, LutLineParts(lines.current()), order);
    while (k < limit && lines.nextNonBlank())
        LutStoreEntry(lut, k++, LutLineParts(lines.current()), order);
}

uint8_t LutComponentByte(float value)
{
    const float rounded = std::trunc(value * 255.0f + 0.5f);
    // Written as a negation so that NaN gives 0 here too and does not reach the cast. A value of
    // 0.5 becomes 127.5 + 0.5, byte 128.
    if (!(rounded > 0.0f))
        return 0;
    return rounded >= 255.0f ? 255 : uint8_t(rounded);
}

EkResult LutFinish(LutInfo* lut)
{
    if (!lut->is3D && lut->N > kMaxCurvePoints) {
        const uint32_t n = lut->N;
        const float* source = lut->tableF.data();
        std::vector<float> resampled(kMaxCurvePoints * 3);
        ResampleLut1D(lut->levels.data(), source, source + n, source + 2 * n, n, resampled.data(),
                      resampled.data() + kMaxCurvePoints, resampled.data() + 2 * kMaxCurvePoints,
                      kMaxCurvePoints);
        lut->tableF.swap(resampled);
        // Has to follow the resampling, which still needs the old levels and the old N.
        setEvenLevels(lut, kMaxCurvePoints);
    }
    lut->table8.resize(lut->tableF.size());
    for (size_t i = 0; i < lut->tableF.size(); ++i)
        lut->table8[i] = LutComponentByte(lut->tableF[i]);
    return EkOk;
}
