#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSizeLine.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

bool LutIsFirstFloatEntry(const QString& line)
{
    const QStringList parts = LutLineParts(line);
    return parts.size() == 3 && LutAllFloats(parts);
}

// "LUT_3D_SIZE N", then N^3 lines of red, green and blue with red fastest.
EkResult ReadCubeLut(const QString& path, LutInfo* record)
{
    if (const EkResult suffix = LutCheckSuffix(path, "cube"); EkFailed(suffix))
        return suffix;
    record->is3D = true;
    LutSourceLines lines(path);
    if (!lines.isOpen())
        return EkErrFileOpen;
    QString line;
    if (!lines.find(&line, LutHasKeyword("LUT_3D_SIZE"), false))
        return EkErrUnexpected;
    const QStringList size = LutLineParts(line);
    if (size.size() != 2)
        return EkErrUnexpected;
    if (const EkResult prepared = LutPrepare(record, true, size[1].toUInt()); EkFailed(prepared))
        return prepared;
    if (!lines.find(&line, LutIsFirstFloatEntry, true))
        return EkErrUnexpected;
    LutReadEntries(lines, &line, record, LutEntryOrder::RedFastest);
    return LutFinish(record);
}
