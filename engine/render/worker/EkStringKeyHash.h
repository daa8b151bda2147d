#pragma once

#include "engine/core/EkHash.h"
#include "engine/core/EkString.h"

#include <cstddef>

// Engine strings as keys of unordered containers.
struct SEkStringKeyHash {
    size_t operator()(const CEkString& key) const { return EkHashString(key); }
};
