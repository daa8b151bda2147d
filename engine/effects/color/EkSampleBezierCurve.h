#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <functional>

// Samples a curve text at n evenly spaced positions x = i / (n - 1): the callback gets the
// curve's value there in single precision and i. A text that gives no curve (an empty one)
// samples as the identity, x itself.
void EkSampleBezierCurve(const CEkString& text, int32_t n,
                         const std::function<void(float value, int32_t index)>& sample);
