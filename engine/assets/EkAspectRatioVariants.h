#pragma once

#include <cstdint>

class CEkString;

// Aspect-ratio flags of package variants: 1 16:9, 2 1:1, 4 9:16, 8 4:3,
// 16 3:4, 32 18:9, 64 9:18, 128 2.39:1, 256 2.55:1, 512 21:9, 1024 9:21.

// The file-name suffix of one flag ("9v16"); empty for 16:9, for a set of
// several flags and for any other value.
CEkString EkAspectRatioSuffix(uint32_t flag);

// The flag whose variant serves `requested` in a package supporting the set
// `supported`: the request itself when it shares a bit with the set, else the
// supported ratio nearest to it (16:9 for a request that is no single flag),
// ties going to the earlier of 16:9, 9:16, 1:1, 4:3, 3:4, 18:9, 9:18, 2.39,
// 2.55, 21:9, 9:21; 16:9 when the set holds none.
int32_t EkResolveAspectRatio(int32_t requested, int32_t supported);

// The set named by a "supportedAspectRatio" text: tokens such as "16v9" and
// "9v16" joined by "|", matched exactly; others are ignored. Empty text is
// 16:9 alone.
int32_t EkParseAspectRatioFlags(const CEkString& text);
