#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "LUT: 3 N", then 3 N lines of one integer each, 0 to N - 1 standing for 0
// to 1: the red curve, the green and the blue.
EkResult ReadTextLut(const QString& path, LutInfo* record)
{
    record->is3D = false;
    LutSourceLines lines;
    QStringList size;
    EkResult result = LutOpenAtSizeLine(&lines, path, "lut", "LUT:", 3, &size);
    if (EkSucceeded(result) && (size[0] != "LUT:" || size[1] != "3"))
        result = EkErrUnexpected;
    const uint32_t levelCount = size.size() > 2 ? size[2].toUInt() : 0;
    if (EkSucceeded(result))
        result = LutCheckClaimedLines(lines, uint64_t(levelCount) * 3);
    if (EkSucceeded(result))
        result = LutPrepare(record, false, levelCount);
    if (EkFailed(result))
        return result;
    const float scale = float(record->N - 1);
    const uint64_t limit = record->tableF.size();
    uint64_t filled = 0;
    // A line of blanks gives no value but still counts toward the limit.
    for (uint64_t k = 0; k < limit && lines.nextNonBlank(); ++k) {
        const QStringList parts = LutNonEmptyParts(lines.current());
        if (!parts.isEmpty())
            record->tableF[filled++] = float(parts[0].toInt()) / scale;
    }
    return LutFinish(record);
}
