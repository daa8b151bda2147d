#pragma once

// Colour values between RGB and HSV: hue in degrees (any value is wrapped on
// the way in, 0..360 on the way out), saturation, value and the RGB
// components in 0..1.
void EkcHsvToRgb(float hue, float saturation, float value, float* red, float* green, float* blue);
void EkcRgbToHsv(float red, float green, float blue, float* hue, float* saturation, float* value);
