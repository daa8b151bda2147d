/*
 * Reads a 3D table in steps that each build on the one before: size line, record size, first
 * entry, remaining entries.
 */
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "LUT_3D_SIZE N", then N^3 lines of red, green and blue with red fastest.
EkResult ReadCubeLut(const QString& path, LutInfo* record)
{
    record->is3D = true;
    LutSourceLines lines;
    QStringList size;
    EkResult result = LutOpenAtSizeLine(&lines, path, "cube", "LUT_3D_SIZE", 2, &size);
    if (EkSucceeded(result))
        result = LutPrepare(record, true, size[1].toUInt());
    if (EkFailed(result))
        return result;
    // Keyword lines between the size and the entries, such as "DOMAIN_MIN 0 0 0", have four parts
    // and are passed over.
    if (!lines.find(LutIsFirstFloatEntry, true))
        return EkErrUnexpected;
    LutReadEntries(lines, true, record, LutEntryOrder::RedFastest);
    return LutFinish(record);
}
