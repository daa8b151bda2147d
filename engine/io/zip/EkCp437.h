#pragma once

#include "engine/core/text/EkString.h"

// Decodes IBM code page 437, the archive format's default for names that do
// not carry the UTF-8 flag: ASCII below 0x80, one fixed character each above.
CEkString EkCp437ToString(const char* bytes, int length);
