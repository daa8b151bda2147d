#pragma once

#include "engine/core/text/EkString.h"

// Texts of C-runtime and native system error codes, for the file layer.
class CEkSystemError {
public:
    enum ErrorScope : int { NoScope = 0, StandardLibraryError = 1, NativeError = 2 };

    CEkSystemError(int code, ErrorScope scope) : m_code(code), m_scope(scope) {}

    int error() const { return m_code; }
    ErrorScope scope() const { return m_scope; }
    CEkString toString() const;

private:
    int m_code;
    ErrorScope m_scope;
};

// The text of a C-runtime error number; -1 takes the calling thread's errno.
CEkString EkErrorString(int errorCode = -1);
// The text of a native error code; -1 takes the calling thread's last error.
CEkString EkNativeErrorString(int errorCode = -1);
