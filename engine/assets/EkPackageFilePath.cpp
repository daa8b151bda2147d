/*
 * Joins a package's folder with a file name taken from the package, and refuses results that are
 * not below the folder.
 */
#include "engine/assets/EkPackageFilePath.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"

CEkString EkPackageFilePath(const CEkString& directory, const CEkString& relative)
{
    const CEkString root = CEkDir::cleanPath(directory);
    const CEkString path = CEkDir::cleanPath(directory + relative);
    // The added "/" keeps a sibling out: "/p/abc/f" does not lie in "/p/ab".
    if (path.startsWith(root + CEkLatin1String("/")))
        return path;
    CEkMessageLogger().critical() << "Package file outside its package: " << relative;
    return CEkString();
}
