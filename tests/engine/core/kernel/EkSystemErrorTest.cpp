/*
 * Checks the texts CEkSystemError gives for error codes, depending on the scope that says where a
 * code comes from, and the helpers that pick up the current errno.
 */
#include "engine/core/kernel/EkSystemError.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(EkSystemError, TextsOfLibraryAndNativeCodes)
{
    // Without a scope the code is ignored, and library code 0 gives an empty text, not "No error".
    // Unknown native codes appear as eight hex digits of their 32-bit pattern: 1234 is 0x4d2, and
    // -5 becomes 0xfffffffb.
    struct {
        int code;
        CEkSystemError::ErrorScope scope;
        const char* text;
    } const cases[] = {
        {ENOENT, CEkSystemError::NoScope, "No error"},
        {0, CEkSystemError::StandardLibraryError, ""},
        {ENOENT, CEkSystemError::StandardLibraryError, "No such file or directory"},
        {EACCES, CEkSystemError::StandardLibraryError, "Permission denied"},
        {EMFILE, CEkSystemError::StandardLibraryError, "Too many open files"},
        {ENOSPC, CEkSystemError::StandardLibraryError, "No space left on device"},
        {EEXIST, CEkSystemError::StandardLibraryError, "File exists"},
        {EEXIST, CEkSystemError::NativeError, "File exists"},
        {1234, CEkSystemError::NativeError, "Unknown error 0x000004d2."},
        {-5, CEkSystemError::NativeError, "Unknown error 0xfffffffb."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CEkSystemError(c.code, c.scope).toString().toUtf8().constData(),
                  std::string(c.text))
            << c.code << " " << c.scope;
    }
}

TEST(EkSystemError, MinusOneTakesTheCurrentErrorAndABadScopeIsReported)
{
    // Set right before the call, since other library calls in between could change errno.
    errno = EACCES;
    EXPECT_EQ(EkErrorString(), CEkString("Permission denied"));
    errno = EEXIST;
    EXPECT_EQ(EkNativeErrorString(), CEkString("File exists"));

    EkLogCapture capture;
    EXPECT_EQ(CEkSystemError(1, CEkSystemError::ErrorScope(7)).toString(), CEkString("No error"));
    EXPECT_TRUE(capture.contains("invalid error scope\n"));
}
