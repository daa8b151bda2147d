/*
 * Tracks how deep the value's segments lead before joining it, unnormalised, to the folder.
 */
#include "engine/storyboard3d/avatar/EkPackagePath.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"

#include <vector>

CEkString EkJoinPackagePath(const CEkString& folder, const CEkString& value)
{
    if (value.startsWith(CEkChar('/'))) {
        ekCritical() << "Package path " << value << " is absolute!";
        return CEkString();
    }
    int depth = 0;
    for (const CEkStringRef& part : value.splitRef(CEkChar('/'), SkipEmptyParts)) {
        if (CEkLatin1String("..") == part)
            --depth;
        else if (!(CEkLatin1String(".") == part))
            ++depth;
        // Tested after every segment, because the final depth can hide an escape: "../a" ends at 0
        // but passes through -1.
        if (depth < 0) {
            ekCritical() << "Package path " << value << " leads out of its folder!";
            return CEkString();
        }
    }
    return folder + CEkString::fromLatin1("/") + value;
}
