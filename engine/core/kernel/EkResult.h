/*
 * Failure is carried in the sign bit, so one signed comparison tells the two outcomes apart
 * whatever the code. The constants are written as unsigned bit patterns and turned into signed
 * values at compile time. The two predicates split the whole range of values between them.
 */
#pragma once

#include <cstdint>

// The engine's 32-bit result code: 0 is success, every failure is negative
// (top bit set) and has the form 0x8666xxxx. Callers test for a negative value
// and compare with single codes only where they react differently.
using EkResult = int32_t;

// The failure literals exceed the largest int32_t; the explicit cast keeps their 32 bits and so
// makes them negative: 0x86666001 becomes -2040111103. A code written without the top bit would
// read as success.
constexpr EkResult ekResultCode(uint32_t bits)
{
    return static_cast<EkResult>(bits);
}

constexpr EkResult EkOk = 0;
constexpr EkResult EkErrOutOfMemory = ekResultCode(0x86666000u);
constexpr EkResult EkErrInvalidArg = ekResultCode(0x86666001u);
constexpr EkResult EkErrNullPointer = ekResultCode(0x86666002u);
constexpr EkResult EkErrUnsupportedFileType = ekResultCode(0x86666004u);
constexpr EkResult EkErrNotOpen = ekResultCode(0x86666006u);
constexpr EkResult EkErrNotImplemented = ekResultCode(0x86666009u);
constexpr EkResult EkErrNotFound = ekResultCode(0x8666600au);
constexpr EkResult EkErrFileOpen = ekResultCode(0x8666600bu);
constexpr EkResult EkErrWrongThread = ekResultCode(0x8666600du);
constexpr EkResult EkErrNoRenderContext = ekResultCode(0x8666600eu);
constexpr EkResult EkErrGpuResource = ekResultCode(0x86666010u);
constexpr EkResult EkErrEndOfStream = ekResultCode(0x86666013u);
constexpr EkResult EkErrInterrupted = ekResultCode(0x86666014u);
constexpr EkResult EkErrNotReady = ekResultCode(0x86666015u);
constexpr EkResult EkErrOutOfRange = ekResultCode(0x86666016u);
constexpr EkResult EkErrInvalidSlice = ekResultCode(0x86666017u);
constexpr EkResult EkErrNoInterface = ekResultCode(0x86666ffeu);
constexpr EkResult EkErrUnexpected = ekResultCode(0x86666fffu);
constexpr EkResult EkErrCaptureDeviceOpen = ekResultCode(0x86667002u);
constexpr EkResult EkErrRecording = ekResultCode(0x86667003u);
constexpr EkResult EkErrCaptureInput = ekResultCode(0x86667004u);
constexpr EkResult EkErrWriterStart = ekResultCode(0x86667007u);
constexpr EkResult EkErrReaderOpen = ekResultCode(0x86667008u);
constexpr EkResult EkErrReaderStart = ekResultCode(0x8666700au);
constexpr EkResult EkErrCaptureNotInitialized = ekResultCode(0x86667010u);

// Positive values count as success too, so comparing a result with EkOk is a stricter test than
// this one.
constexpr bool EkSucceeded(EkResult result)
{
    return result >= 0;
}
constexpr bool EkFailed(EkResult result)
{
    return result < 0;
}
