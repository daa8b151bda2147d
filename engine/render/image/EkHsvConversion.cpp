/*
 * Converts single colours between RGB and HSV through the six 60-degree sectors of the hue circle;
 * the two functions share no state, and each undoes the other up to rounding, except that greys
 * lose their hue.
 */
#include "engine/render/image/EkHsvConversion.h"

#include <algorithm>
#include <cmath>

void EkcHsvToRgb(float hue, float saturation, float value, float* red, float* green, float* blue)
{
    // Without saturation the hue has no effect, so greys return before it is read.
    if (saturation == 0) {
        *red = *green = *blue = value;
        return;
    }
    float h = std::fmod(hue, 360.0f);
    // fmod keeps the sign of its input: hue -90 stays -90 and becomes 270 here.
    if (h < 0)
        h += 360.0f;
    h /= 60.0f;
    // Hue 210, saturation 0.5, value 0.8: h is 3.5, sector 3, f 0.5, p 0.4, q 0.6, so RGB is 0.4,
    // 0.6, 0.8.
    const int sector = int(h);
    const float f = h - float(sector);
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    float rgb[3];
    switch (sector) {
    case 0:
        rgb[0] = value, rgb[1] = t, rgb[2] = p;
        break;
    case 1:
        rgb[0] = q, rgb[1] = value, rgb[2] = p;
        break;
    case 2:
        rgb[0] = p, rgb[1] = value, rgb[2] = t;
        break;
    case 3:
        rgb[0] = p, rgb[1] = q, rgb[2] = value;
        break;
    case 4:
        rgb[0] = t, rgb[1] = p, rgb[2] = value;
        break;
    default:
        rgb[0] = value, rgb[1] = p, rgb[2] = q;
        break;
    }
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
}

void EkcRgbToHsv(float red, float green, float blue, float* hue, float* saturation, float* value)
{
    const float maximum = std::max({red, green, blue});
    const float d = maximum - std::min({red, green, blue});
    *value = maximum;
    *saturation = maximum == 0 ? 0 : d / maximum;
    float h = 0;
    // Greys have d 0, which would divide by zero below; they keep hue 0.
    if (d != 0) {
        if (red == maximum) {
            h = (green - blue) / d;
            // Blue above green gives a negative h: RGB 1, 0, 0.5 yields -0.5, moved to 5.5, which
            // is 330 degrees.
            if (h < 0)
                h += 6;
        }
        else if (green == maximum) {
            h = (blue - red) / d + 2;
        }
        else {
            h = (red - green) / d + 4;
        }
    }
    *hue = h * 60;
}
