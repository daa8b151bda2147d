/*
 * Keeps one process-wide conversion pointer that one function swaps and the other loads a single
 * time per call, so the pointer tested for null is also the pointer called.
 */
#include "engine/text/EkComplexRenderColorConversion.h"

#include "engine/core/log/EkMessageLogger.h"

#include <atomic>

namespace {

std::atomic<EkColorAttributeConversion> g_conversion{nullptr};
std::atomic<bool> g_missLogged{false};

} // namespace

EkColorAttributeConversion EkSetComplexRenderColorConversion(EkColorAttributeConversion conversion)
{
    return g_conversion.exchange(conversion, std::memory_order_acq_rel);
}

SEkColor EkComplexRenderColor(const CEkStringRef& text, const SEkColor& unchanged)
{
    if (const EkColorAttributeConversion conversion = g_conversion.load(std::memory_order_acquire))
        return conversion(text);
    // The exchange lets only one thread see false, so simultaneous misses still log once;
    // installing a conversion later does not reset the flag.
    if (!g_missLogged.exchange(true))
        EkDebugLogError("complexRender: no colour conversion installed, colours keep their defaults");
    return unchanged;
}
