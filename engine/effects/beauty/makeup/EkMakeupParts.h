#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <unordered_map>

// The nine makeup parts. Index i names the part's table in the context; its
// package type (the slot of a one-part description) is i + 1, slot 0
// holding the whole-look description.
constexpr int32_t kEkMakeupPartCount = 9;
constexpr int32_t kEkMakeupSlotCount = kEkMakeupPartCount + 1;
extern const char* const kEkMakeupPartNames[kEkMakeupPartCount];
// The same names as engine strings, made once.
const CEkString& EkMakeupPartName(int32_t part);

// Part name to number (part index or package type), filled on first lookup;
// -1 for a name that is not a part (matched exactly).
struct SEkMakeupPartTable {
    enum Numbering { PartIndex, PackageType };

    explicit SEkMakeupPartTable(Numbering numbering) : numbering(numbering) {}
    int32_t lookup(const CEkString& name) const;

    Numbering numbering;
    mutable std::unordered_map<CEkString, int32_t, SEkStoryboardNameHash> numbers;
};
