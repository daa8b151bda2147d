#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariant.h"

#include <map>

// Options and configuration handed between engine parts: a string-keyed map
// of variants, copied by value. `insert` (and `emplace`) leave the value of a
// key already present unchanged; `operator[]` replaces it.
using EkVariantMap = std::map<CEkString, CEkVariant>;

// The value stored under `key`, or the invalid variant when there is none.
inline CEkVariant EkVariantMapValue(const EkVariantMap& map, const CEkString& key)
{
    const auto found = map.find(key);
    return found == map.end() ? CEkVariant() : found->second;
}
