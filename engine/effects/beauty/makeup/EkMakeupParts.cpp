/*
 * Derives both part numberings from the position in one name array, so reordering that array
 * changes part indices and package types together.
 */
#include "engine/effects/beauty/makeup/EkMakeupParts.h"

#include <array>

const char* const kEkMakeupPartNames[kEkMakeupPartCount] = {
    "lip",     "eyebrow", "eyeshadow", "eyelash", "eyeliner",
    "blusher", "shadow",  "brighten",  "eyeball",
};

// part is not checked and must lie between 0 and 8.
const CEkString& EkMakeupPartName(int32_t part)
{
    static const std::array<CEkString, kEkMakeupPartCount> names = [] {
        std::array<CEkString, kEkMakeupPartCount> made;
        for (int32_t index = 0; index < kEkMakeupPartCount; ++index)
            made[size_t(index)] = CEkString(kEkMakeupPartNames[index]);
        return made;
    }();
    return names[size_t(part)];
}

int32_t SEkMakeupPartTable::lookup(const CEkString& name) const
{
    // Even this const lookup writes to the map the first time. "lip" becomes 0 as PartIndex and 1
    // as PackageType.
    if (numbers.empty()) {
        for (int32_t index = 0; index < kEkMakeupPartCount; ++index)
            numbers.emplace(EkMakeupPartName(index), numbering == PartIndex ? index : index + 1);
    }
    const auto found = numbers.find(name);
    return found == numbers.end() ? -1 : found->second;
}
