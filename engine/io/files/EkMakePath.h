#pragma once

#include "engine/core/text/EkString.h"

// Whether the path is an existing directory.
bool EkDirExists(const CEkString& path);
// Makes the directory with its parents unless it exists; logs a critical
// "Failed to make path " line when that fails.
bool EkMakePath(const CEkString& path);
// The same for the folder that will hold the file.
bool EkMakeParentPath(const CEkString& filePath);
