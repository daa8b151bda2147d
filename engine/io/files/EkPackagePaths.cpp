#include "engine/io/files/EkPackagePaths.h"

namespace {

bool isAbsolute(const CEkString& path)
{
    return path.startsWith(CEkChar('/')) || path.startsWith(CEkChar('\\')) ||
           (path.size() >= 2 && path.at(1) == CEkChar(':'));
}

bool climbsOut(const CEkString& path)
{
    int depth = 0;
    for (const CEkStringRef& part : CEkStringRef(&path).split(CEkChar('/'), SkipEmptyParts)) {
        for (const CEkStringRef& piece : part.split(CEkChar('\\'), SkipEmptyParts)) {
            if (CEkLatin1String("..") == piece)
                --depth;
            else if (!(CEkLatin1String(".") == piece))
                ++depth;
            if (depth < 0)
                return true;
        }
    }
    return false;
}

} // namespace

bool EkIsPathInsidePackage(const CEkString& path)
{
    return !isAbsolute(path) && !climbsOut(path);
}
