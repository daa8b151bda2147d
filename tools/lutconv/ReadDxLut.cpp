#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "BCHANNELFIRST flag", then "3DLUTSIZE N": with the flag set the entries
// follow the size line in the record's order; with 0 they start at the first
// line of three floats, red fastest.
EkResult ReadDxLut(const QString& path, LutInfo* record)
{
    record->is3D = true;
    LutSourceLines lines;
    QStringList flag;
    if (const EkResult result = LutOpenAtSizeLine(&lines, path, "dxlut", "BCHANNELFIRST", 2, &flag);
        EkFailed(result))
        return result;
    const bool blueFirst = flag[1].toUInt() != 0;
    if (!lines.find(LutHasKeyword("3DLUTSIZE"), true))
        return EkErrUnexpected;
    const QStringList size = LutLineParts(lines.current());
    if (size.size() != 2)
        return EkErrUnexpected;
    if (const EkResult prepared = LutPrepare(record, true, size[1].toUInt()); EkFailed(prepared))
        return prepared;
    if (blueFirst) {
        LutReadEntries(lines, false, record, LutEntryOrder::File);
        return LutFinish(record);
    }
    if (!lines.find(LutIsFirstFloatEntry, true))
        return EkErrUnexpected;
    LutReadEntries(lines, true, record, LutEntryOrder::RedFastest);
    return LutFinish(record);
}
