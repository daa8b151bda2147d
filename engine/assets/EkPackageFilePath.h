#pragma once

#include "engine/core/text/EkString.h"

// A file a package names, relative to its folder (directory ends with "/"):
// the joined path cleaned of "." and ".." parts. Empty, after a critical log
// line, when the name would lead out of the folder.
CEkString EkPackageFilePath(const CEkString& directory, const CEkString& relative);
