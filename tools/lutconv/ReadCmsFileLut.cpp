#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/LutSourceLines.h"
#include "tools/lutconv/LutTable.h"
#include "tools/lutconv/ReadLutFile.h"

// "LUT_1D_SIZE N" then N lines of red, green and blue, or "LUT_3D_SIZE N"
// then N^3 entries with red fastest.
EkResult ReadCmsFileLut(const QString& path, LutInfo* record)
{
    if (const EkResult suffix = LutCheckSuffix(path, "cms"); EkFailed(suffix))
        return suffix;
    LutSourceLines lines;
    if (!lines.open(path))
        return EkErrFileOpen;
    const auto isSizeLine = [](const QString& text) {
        return text.contains(QLatin1String("LUT_1D_SIZE")) ||
               text.contains(QLatin1String("LUT_3D_SIZE"));
    };
    if (!lines.find(isSizeLine, false))
        return EkErrUnexpected;
    const QStringList size = LutLineParts(lines.current());
    // A size line of neither kind (a comment sign in front of the keyword,
    // say) says nothing of the table's shape.
    if (size.size() != 2 || (size[0] != "LUT_1D_SIZE" && size[0] != "LUT_3D_SIZE"))
        return EkErrUnexpected;
    const bool is3D = size[0] == "LUT_3D_SIZE";
    const uint32_t levelCount = size[1].toUInt();
    // A 3D table is held to the engine's 65 levels; curves are bounded by the file.
    if (!is3D) {
        if (const EkResult claim = LutCheckClaimedLines(lines, levelCount); EkFailed(claim))
            return claim;
    }
    if (const EkResult prepared = LutPrepare(record, is3D, levelCount); EkFailed(prepared))
        return prepared;
    if (is3D) {
        LutReadEntries(lines, false, record, LutEntryOrder::RedFastest);
        return LutFinish(record);
    }
    // Curves: line j holds red j, green j and blue j.
    const uint32_t n = record->N;
    for (uint32_t j = 0; j < n && lines.nextNonBlank(); ++j) {
        const QStringList parts = LutNonEmptyParts(lines.current());
        for (int c = 0; c < 3 && c < parts.size(); ++c)
            record->tableF[c * n + j] = parts[c].toFloat();
    }
    return LutFinish(record);
}
