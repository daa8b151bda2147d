#pragma once

#include "engine/core/EkString.h"

// The conversion caches of this process: "<cache location>/razerodarazivi/<pid>/",
// created when missing and ending in '/'. The first call in a process empties
// the process's own folder and removes the folders of processes that have
// ended; the folders of running processes (another editor) are left alone.
// Empty when the folder cannot be made.
CEkString EkConvertCacheFolder();

// A new, unused path in the folder: "<folder><stem>_<n><suffix>".
CEkString EkConvertCacheFilePath(const CEkString& folder, const char* stem, const char* suffix);
