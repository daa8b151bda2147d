#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSizeLine.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "grid_size N N N", then after a line holding "data" the N^3 entries in the
// record's order.
EkResult ReadVfLut(const QString& path, LutInfo* record)
{
    if (const EkResult suffix = LutCheckSuffix(path, "vf"); EkFailed(suffix))
        return suffix;
    record->is3D = true;
    LutSourceLines lines(path);
    if (!lines.isOpen())
        return EkErrFileOpen;
    QString line;
    if (!lines.find(&line, LutHasKeyword("grid_size"), false))
        return EkErrUnexpected;
    const QStringList size = LutLineParts(line);
    if (size.size() != 4 || size[0] != "grid_size" || size[2].toUInt() != size[1].toUInt() ||
        size[3].toUInt() != size[1].toUInt())
        return EkErrUnexpected;
    if (const EkResult prepared = LutPrepare(record, true, size[1].toUInt()); EkFailed(prepared))
        return prepared;
    if (!lines.find(&line, LutHasKeyword("data"), true))
        return EkErrUnexpected;
    LutReadEntries(lines, nullptr, record, LutEntryOrder::File);
    return LutFinish(record);
}
