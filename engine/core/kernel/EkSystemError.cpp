#include "engine/core/kernel/EkSystemError.h"

#include "engine/core/log/EkMessageLogger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The C library's message for an error number, in the user's language.
CEkString libraryText(int code)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    return CEkString::fromLocal8Bit(text);
}

} // namespace

CEkString CEkSystemError::toString() const
{
    switch (m_scope) {
    case NoScope:
        return CEkString("No error");
    case StandardLibraryError:
        return EkErrorString(m_code);
    case NativeError:
        return EkNativeErrorString(m_code);
    }
    ekWarning("invalid error scope");
    return CEkString("No error");
}

CEkString EkErrorString(int errorCode)
{
    const int code = errorCode == -1 ? errno : errorCode;
    switch (code) {
    case 0:
        return CEkString();
    case ENOENT:
        return CEkString("No such file or directory");
    case EACCES:
        return CEkString("Permission denied");
    case EMFILE:
        return CEkString("Too many open files");
    case ENOSPC:
        return CEkString("No space left on device");
    default:
        return libraryText(code);
    }
}

CEkString EkNativeErrorString(int errorCode)
{
    // On this platform the native codes are the system's error numbers; a
    // number the system has no message for is reported by its value.
    const int code = errorCode == -1 ? errno : errorCode;
    CEkString text;
    if (strerrordesc_np(code))
        text = libraryText(code);
    if (text.isEmpty()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "Unknown error 0x%08x.", unsigned(code));
        text = CEkString(buffer);
    }
    return text;
}
