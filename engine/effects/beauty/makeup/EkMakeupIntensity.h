#pragma once

// An intensity or colour alpha at most this far from zero leaves a makeup part,
// layer or custom effect out.
constexpr float kMakeupNoIntensity = 1e-5f;
