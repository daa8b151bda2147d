#include "engine/effects/color/EkToneWeightTextureHook.h"

#include <atomic>

namespace {

// Set once at start-up, read by renderers on any render thread.
std::atomic<FEkToneWeightTextureFactory> g_factory{nullptr};

} // namespace

void EkSetToneWeightTextureHook(FEkToneWeightTextureFactory factory)
{
    g_factory.store(factory, std::memory_order_release);
}

FEkToneWeightTextureFactory EkToneWeightTextureHook()
{
    return g_factory.load(std::memory_order_acquire);
}
