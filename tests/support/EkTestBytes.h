#pragma once

#include "engine/core/text/EkByteArray.h"

#include <string>

// The bytes of an array as a std::string, so that failures print them.
inline std::string EkTestBytes(const CEkByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}
