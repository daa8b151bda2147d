#include "engine/core/log/EkDebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void writeToStandardError(const char* text)
{
    // One write per message keeps lines from different threads whole.
    size_t remaining = std::strlen(text);
    while (remaining > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, remaining);
        if (written <= 0)
            return;
        text += written;
        remaining -= static_cast<size_t>(written);
    }
}

std::atomic<EkDebugOutputSink> g_sink{&writeToStandardError};

} // namespace

void EkOutputDebugString(const char* text)
{
    if (text)
        g_sink.load(std::memory_order_acquire)(text);
}

EkDebugOutputSink EkSetDebugOutputSink(EkDebugOutputSink sink)
{
    return g_sink.exchange(sink ? sink : &writeToStandardError, std::memory_order_acq_rel);
}
