#include "engine/assets/container/EkExtractZipToDirectory.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/io/zip/EkZipReader.h"

bool EkExtractZipToDirectory(const CEkString& zipPath, const CEkString& destination)
{
    CEkString folder = destination;
    if (!folder.endsWith(CEkChar('/')) && !folder.endsWith(CEkChar('\\')))
        folder += CEkChar('/');
    if (!EkDirExists(folder) && !CEkDir::mkpath(folder)) {
        CEkMessageLogger().critical() << "Failed to make directory " << folder;
        return false;
    }
    if (!CEkFile::exists(zipPath)) {
        CEkMessageLogger().critical() << "zip file doesn't exist:" << zipPath;
        return false;
    }
    CEkZipReader reader(zipPath, CEkIODevice::ReadOnly);
    if (!reader.isReadable()) {
        CEkMessageLogger().critical() << "zip file is not readable:" << zipPath;
        reader.close();
        return false;
    }
    // A package is plain files: a link could point anywhere once installed.
    bool extracted = true;
    for (const CEkZipFileInfo& entry : reader.fileInfoList()) {
        if (entry.isSymLink) {
            CEkMessageLogger().critical()
                << "zip file holds a symbolic link " << entry.filePath << ":" << zipPath;
            extracted = false;
        }
    }
    extracted = extracted && reader.extractAll(folder);
    if (!extracted)
        CEkMessageLogger().critical() << "Failed to decompress:" << zipPath;
    reader.close();
    return extracted;
}
