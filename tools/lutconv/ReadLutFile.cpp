/*
 * Checks the record and the file's existence, then hands both to the reader that the suffix
 * selects and returns its result.
 */
#include "tools/lutconv/ReadLutFile.h"

#include "tools/lutconv/LutTable.h"

#include <QFileInfo>

EkResult ReadLutFile(const QString& path, LutInfo* record)
{
    if (!record)
        return EkErrUnexpected;
    // Tested before the suffix, so a missing file gives EkErrFileOpen even when its suffix is
    // unknown.
    if (!QFileInfo::exists(path))
        return EkErrFileOpen;
    const QString suffix = LutSuffix(path);
    if (suffix == "lut")
        return ReadTextLut(path, record);
    if (suffix == "vf")
        return ReadVfLut(path, record);
    if (suffix == "3dl")
        return Read3dlLut(path, record);
    if (suffix == "cube")
        return ReadCubeLut(path, record);
    if (suffix == "dxlut")
        return ReadDxLut(path, record);
    if (suffix == "cms")
        return ReadCmsFileLut(path, record);
    return EkErrUnsupportedFileType;
}
