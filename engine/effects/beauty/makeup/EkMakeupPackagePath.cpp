/*
 * Checks that a path stays inside the package and joins it to the folder; an empty string passes
 * through both steps, so a refused path does not turn into the bare folder.
 */
#include "engine/effects/beauty/makeup/EkMakeupPackagePath.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkPackagePaths.h"

CEkString EkMakeupPackageRelativePath(const CEkString& path)
{
    if (path.isEmpty() || EkIsPathInsidePackage(path))
        return path;
    ekWarning() << "Makeup: path outside the package folder refused: " << path;
    return CEkString();
}

CEkString EkMakeupJoinPackagePath(const CEkString& folder, const CEkString& relative)
{
    if (relative.isEmpty())
        return CEkString();
    return folder + CEkLatin1String("/") + relative;
}
