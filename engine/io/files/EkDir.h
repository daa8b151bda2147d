#pragma once

#include "engine/core/text/EkString.h"

// Path helpers that every file object of the engine uses. Engine paths use
// "/"; on this platform "/" is also the native separator.
class CEkDir {
public:
    // The path without empty, "." and cancelled ".." segments, with "/"
    // separators and no trailing "/" (a drive root such as "C:/" keeps it).
    static CEkString cleanPath(const CEkString& path);
    // Every backslash becomes "/"; the string is copied only when it has one.
    static CEkString fromNativeSeparators(const CEkString& path);
    // The native form of the separators: unchanged on this platform.
    static CEkString toNativeSeparators(const CEkString& path);
    static CEkChar separator();
    // The process's current directory with "/" separators.
    static CEkString currentPath();

    // Creates the directory and its missing parents; absolute paths only.
    static bool mkpath(const CEkString& path);
    // Deletes the directory with everything in it; absolute paths only. Links
    // inside are removed as links, never followed.
    static bool removeRecursively(const CEkString& path);

private:
    static bool rmdir(const CEkString& path);
};
