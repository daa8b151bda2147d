#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

// The conversion caches of this process: "<cache location>/razerodarazivi/<pid>/",
// created when missing and ending in '/'. The first call in a process empties
// the process's own folder and removes the folders of processes that have
// ended; the folders of running processes (another editor) are left alone.
// Empty when the folder cannot be made.
CEkString EkConvertCacheFolder();

// Empties the folder "<root>/<ownPid>" and removes the folders of ended
// processes under root; the folders of running processes stay.
void EkCleanConvertCacheFolders(const CEkString& root, int64_t ownPid);

// A new, unused path in the folder: "<folder><stem>_<n><suffix>".
CEkString EkConvertCacheFilePath(const CEkString& folder, const char* stem, const char* suffix);
