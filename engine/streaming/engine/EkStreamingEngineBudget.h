#pragma once

#include <cstdint>

// EK_ENGINE_POOL_SIZE_IN_BYTE: its leading decimal integer when above 0,
// else 0 (unset, garbage or not positive).
uint32_t EkEnginePoolSizeFromEnvironment();
