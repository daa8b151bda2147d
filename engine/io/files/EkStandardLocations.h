#pragma once

#include "engine/core/text/EkString.h"

// The user's writable standard folders the engine keeps its files in.
enum EkLocationKind {
    EkDocumentsLocation = 0,
    EkTempLocation = 1,
    EkCacheLocation = 2,
    EkGenericCacheLocation = 3,
    EkAppDataLocation = 4,
};

// The folder for a kind, as the toolkit's standard paths give it (XDG
// folders, TMPDIR); a null string for any other kind. Nothing is created.
CEkString EkWritableLocation(int kind);
