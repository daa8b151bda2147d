/*
 * Reads a 3D table through one shared line reader, first the size line, then the data line, then
 * the entries; unequal axes or no data line end it with EkErrUnexpected.
 */
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "grid_size N N N", then after a line holding "data" the N^3 entries in the
// record's order.
EkResult ReadVfLut(const QString& path, LutInfo* record)
{
    record->is3D = true;
    LutSourceLines lines;
    QStringList size;
    EkResult result = LutOpenAtSizeLine(&lines, path, "vf", "grid_size", 4, &size);
    // size starts empty, so its parts are looked at only after success. 33 33 32 fails, as the
    // three axes share one N.
    if (EkSucceeded(result) && (size[0] != "grid_size" || size[2].toUInt() != size[1].toUInt() ||
                                size[3].toUInt() != size[1].toUInt()))
        result = EkErrUnexpected;
    if (EkSucceeded(result))
        result = LutPrepare(record, true, size[1].toUInt());
    if (EkFailed(result))
        return result;
    if (!lines.find(LutHasKeyword("data"), true))
        return EkErrUnexpected;
    LutReadEntries(lines, false, record, LutEntryOrder::File);
    return LutFinish(record);
}
