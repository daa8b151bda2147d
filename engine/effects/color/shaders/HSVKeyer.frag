#version 450
// Keys the pixels inside hue, saturation and value windows around the key
// colour, each with a linear roll-off.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    float hueCenter; // degrees
    float satCenter;
    float valCenter;
    float isPremultiply; // not used: the alpha is always weighted by the pixel's
    float aperture;      // degrees
    float satWidth;
    float valWidth;
    float hueRollOff;
    float satRollOff;
    float valRollOff;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

// How far inside a window of `width` around 0 the distance `d` lies, with a
// ramp of `rollOff` outside it.
float inside(float d, float width, float rollOff)
{
    float r = max(rollOff, 0.01);
    return clamp((width / 2.0 + r - abs(d)) / r, 0.0, 1.0);
}

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float hx = 0.5 * (2.0 * c.r - c.g - c.b);
    float hy = 0.866 * (c.g - c.b);
    // A grey has no hue: 0, as the key's own analysis gives it.
    float hue = hx == 0.0 && hy == 0.0 ? 0.0 : degrees(atan(hy, hx));
    float u = dot(c.rgb, vec3(-0.09991, -0.33609, 0.436));
    float v = dot(c.rgb, vec3(0.615, -0.55861, -0.05639));
    float sat = sqrt(u * u + v * v) / 0.75387;
    float val = max(c.r, max(c.g, c.b));
    float dh = hue - ubuf.hueCenter;
    if (dh >= 180.0)
        dh -= 360.0;
    if (dh <= -180.0)
        dh += 360.0;
    float k = inside(dh, ubuf.aperture, ubuf.hueRollOff) *
              inside(sat - ubuf.satCenter, ubuf.satWidth, ubuf.satRollOff) *
              inside(val - ubuf.valCenter, ubuf.valWidth, ubuf.valRollOff);
    fragColor = vec4(c.rgb, (1.0 - k) * c.a);
}
