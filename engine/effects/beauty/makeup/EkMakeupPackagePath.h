#pragma once

#include "engine/core/text/EkString.h"

// A path written in a makeup package, relative to the package folder: as
// written when it stays inside the folder, else empty with a warning
// (downloaded packages must not reach other files).
CEkString EkMakeupPackageRelativePath(const CEkString& path);

// folder + "/" + relative, or empty for an empty relative path.
CEkString EkMakeupJoinPackagePath(const CEkString& folder, const CEkString& relative);
