#pragma once

#include <cstdint>

class CEkString;
class CEkByteArray;

// The hashes of engine text for unordered containers: h = h * 31 + element,
// starting at the seed, over the UTF-16 units or the bytes. Every engine
// container passes the seed 0.
uint32_t EkHashString(const CEkString& text, uint32_t seed = 0);
uint32_t EkHashByteArray(const CEkByteArray& bytes, uint32_t seed = 0);
