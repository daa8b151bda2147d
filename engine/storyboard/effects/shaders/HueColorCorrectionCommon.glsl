// The selection and the correction that the hue colour correction passes
// share. Colours are straight (unpremultiplied) BT.709 R'G'B'.

vec3 hccStraight(vec4 c)
{
    return c.rgb / max(c.a, 0.0001);
}

// Y'UV; U and V are written as channel differences so that they are exactly
// 0 for a grey pixel, which the selection's sharp edges test for.
vec3 hccToYuv(vec3 rgb)
{
    float y = dot(rgb, vec3(0.2126, 0.7152, 0.0722));
    float u = 0.09991 * (rgb.b - rgb.r) + 0.33609 * (rgb.b - rgb.g);
    float v = 0.55861 * (rgb.r - rgb.g) + 0.05639 * (rgb.r - rgb.b);
    return vec3(y, u, v);
}

// How strongly `x` lies inside (soft left, hard left, hard right, soft
// right): a ramp up, a plateau and a ramp down; an edge of zero width still
// selects a value sitting exactly on it.
float hccRegionWeight(float x, vec4 region)
{
    float rise = clamp((x - region.x) / max(region.y - region.x, 0.001), 0.0, 1.0);
    float fall = 1.0 - clamp((x - region.z) / max(region.w - region.z, 0.001), 0.0, 1.0);
    bool sharp = (x == region.x && x == region.y) || (x == region.z && x == region.w);
    return max(min(rise, fall), sharp ? 1.0 : 0.0);
}

// The hue region (degrees) and the pixel's hue measured from its soft left
// edge, so that a region crossing -180/180 stays one interval; a region
// whose bounds all coincide covers the whole circle. Grey has no hue and
// gets `greyWeight`.
float hccHueWeight(vec3 rgb, vec4 region, float greyWeight)
{
    float alpha = 0.5 * (2.0 * rgb.r - rgb.g - rgb.b);
    float beta = 0.866 * (rgb.g - rgb.b);
    if (alpha == 0.0 && beta == 0.0)
        return greyWeight;
    vec4 aligned = mod(region - region.x, 360.0);
    if (aligned.z == 0.0 && aligned.w == 0.0)
        aligned.zw = vec2(360.0);
    float h = mod(degrees(atan(beta, alpha)) - region.x, 360.0);
    return hccRegionWeight(h, aligned);
}

// Rotates the hue, scales the saturation, pushes towards white or black and
// applies the channel gain and offset, each by the selection weight `w`.
// The saturation and value gains are fractions (-1 to 1).
vec3 hccCorrect(vec3 yuv, float w, vec3 channelGain, vec3 channelOffset, float hueGain,
                float saturationGain, float valueGain)
{
    float angle = radians(w * hueGain);
    float c = cos(angle);
    float s = sin(angle);
    vec2 uv = vec2(c * yuv.y - s * yuv.z, s * yuv.y + c * yuv.z) * (1.0 + w * saturationGain);
    vec3 rgb = vec3(yuv.x + 1.28033 * uv.y, yuv.x - 0.21482 * uv.x - 0.38059 * uv.y,
                    yuv.x + 2.12798 * uv.x);
    float g = w * valueGain;
    rgb = mix(rgb, g >= 0.0 ? vec3(1.0) : vec3(0.0), abs(g));
    return mix(rgb, channelGain * rgb + channelOffset, w);
}
