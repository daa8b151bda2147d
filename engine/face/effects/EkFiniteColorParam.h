#pragma once

#include "engine/core/geometry/EkColor.h"

#include <cstdint>

struct IEkEffectSettings;

// A colour parameter whose components that are not finite numbers read 0, so
// that a broken value cannot spread NaN through a whole picture.
SEkColor EkFiniteColorParam(IEkEffectSettings* settings, int32_t id);
