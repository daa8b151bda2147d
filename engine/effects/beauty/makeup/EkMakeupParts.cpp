#include "engine/effects/beauty/makeup/EkMakeupParts.h"

const char* const kEkMakeupPartNames[kEkMakeupPartCount] = {
    "lip",     "eyebrow", "eyeshadow", "eyelash", "eyeliner",
    "blusher", "shadow",  "brighten",  "eyeball",
};

int32_t SEkMakeupPartTable::lookup(const CEkString& name) const
{
    if (numbers.empty()) {
        for (int32_t index = 0; index < kEkMakeupPartCount; ++index)
            numbers.emplace(CEkString(kEkMakeupPartNames[index]),
                            numbering == PartIndex ? index : index + 1);
    }
    const auto found = numbers.find(name);
    return found == numbers.end() ? -1 : found->second;
}
