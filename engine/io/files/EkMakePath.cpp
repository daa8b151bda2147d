#include "engine/io/files/EkMakePath.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFileInfo.h"

bool EkDirExists(const CEkString& path)
{
    const CEkFileInfo info(path);
    return info.isDir() && info.exists();
}

bool EkMakePath(const CEkString& path)
{
    if (EkDirExists(path) || CEkDir::mkpath(path))
        return true;
    CEkMessageLogger().critical("Failed to make path %s", path.toLocal8Bit().constData());
    return false;
}

bool EkMakeParentPath(const CEkString& filePath)
{
    return EkMakePath(CEkFileInfo(filePath).path());
}
