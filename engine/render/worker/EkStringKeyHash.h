#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"

#include <cstddef>

// Engine strings as keys of unordered containers.
struct SEkStringKeyHash {
    size_t operator()(const CEkString& key) const { return EkHashString(key); }
};
