#pragma once

#include "engine/core/EkString.h"

// The text of a system error number (errno), or of the current errno for -1.
// 0 gives the empty string.
CEkString EkIoErrorText(int errorNumber = -1);
