#pragma once

#include "engine/core/text/EkString.h"

// folder + "/" + value for a file a package names relative to its own
// folder. A value that is absolute or climbs out of the folder with ".."
// would reach files the package does not own: it is refused with a critical
// line and gives the empty string.
CEkString EkJoinPackagePath(const CEkString& folder, const CEkString& value);
