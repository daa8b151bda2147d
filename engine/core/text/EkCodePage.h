#pragma once

#include "engine/core/text/EkChar.h"

class CEkByteArray;
class CEkString;

// Text in the system's 8-bit code page, which is UTF-8 on this platform.
// Log output and file paths handed to the system go through here.

// A count of -1 means zero-terminated; a trailing zero unit is dropped.
// Absent input or a count of 0 gives the null string.
CEkString EkMultiByteToWideChar(const char* bytes, int count);
// Absent input gives the null array, a count of 0 an empty one.
CEkByteArray EkWideCharToMultiByte(const CEkChar* units, int count);
