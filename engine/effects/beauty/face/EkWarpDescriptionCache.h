#pragma once

#include "engine/effects/beauty/face/EkWarpDescription.h"

class CEkString;

// Reads the warp description file at `path`. False, with a debug line, when
// it cannot be opened.
bool EkReadWarpDescriptionFile(const CEkString& path, SEkWarpDescriptionFile& file);

// The process-wide cache of read warp description files, by exact path. It
// holds the files as read, before they are applied to a kind, so that one
// path serves every kind it is loaded for. Entries live until the process
// ends. Thread-safe.
namespace EkWarpDescriptionCache {
// The cached file of `path`, read and cached on first use; false when the
// file cannot be opened, which caches nothing.
bool load(const CEkString& path, SEkWarpDescriptionFile& file);
} // namespace EkWarpDescriptionCache
