#include "engine/io/EkIoErrorText.h"

#include <cerrno>
#include <cstring>

CEkString EkIoErrorText(int errorNumber)
{
    if (errorNumber == -1)
        errorNumber = errno;
    if (errorNumber == 0)
        return CEkString("");
    char buffer[256];
    // The GNU form returns either the buffer or a static text.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return CEkString::fromLocal8Bit(text);
}
