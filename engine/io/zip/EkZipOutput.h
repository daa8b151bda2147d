#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstdint>

// What extraction writes to disk. Each failure gives the system's reason.

// The process's file-creation mask, read without changing it.
uint32_t EkProcessUmask();

// Makes the folder and any missing parents.
bool EkZipMakeFolders(const CEkString& path, CEkString* reason);
// Gives an existing folder the mode bits.
bool EkZipSetFolderMode(const CEkString& path, uint32_t mode, CEkString* reason);

// Writes the file through a temporary file in its folder that takes the mode
// bits and is renamed onto the path once complete, so the path never holds
// a partly written file; a failure leaves the path as it was.
bool EkZipWriteFile(const CEkString& path, const CEkByteArray& data, uint32_t mode,
                    CEkString* reason);
