#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSizeLine.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "BCHANNELFIRST flag", then "3DLUTSIZE N": with the flag set the entries
// follow the size line in the record's order; with 0 they start at the first
// line of three floats, red fastest.
EkResult ReadDxLut(const QString& path, LutInfo* record)
{
    if (const EkResult suffix = LutCheckSuffix(path, "dxlut"); EkFailed(suffix))
        return suffix;
    record->is3D = true;
    LutSourceLines lines(path);
    if (!lines.isOpen())
        return EkErrFileOpen;
    QString line;
    if (!lines.find(&line, LutHasKeyword("BCHANNELFIRST"), false))
        return EkErrUnexpected;
    const QStringList flag = LutLineParts(line);
    if (flag.size() != 2)
        return EkErrUnexpected;
    const bool blueFirst = flag[1].toUInt() != 0;
    if (!lines.find(&line, LutHasKeyword("3DLUTSIZE"), true))
        return EkErrUnexpected;
    const QStringList size = LutLineParts(line);
    if (size.size() != 2)
        return EkErrUnexpected;
    if (const EkResult prepared = LutPrepare(record, true, size[1].toUInt()); EkFailed(prepared))
        return prepared;
    if (blueFirst) {
        LutReadEntries(lines, nullptr, record, LutEntryOrder::File);
    }
    else {
        if (!lines.find(&line, LutIsFirstFloatEntry, true))
            return EkErrUnexpected;
        LutReadEntries(lines, &line, record, LutEntryOrder::RedFastest);
    }
    return LutFinish(record);
}
