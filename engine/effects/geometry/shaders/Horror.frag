#version 450
// Opaque black strokes: where the picture is very dark, as hatching from the
// stroke patterns in every other cell of a checkerboard, and along edges.
layout(location = 0) in vec2 vTopLeft;
layout(location = 1) in vec2 vTop;
layout(location = 2) in vec2 vTopRight;
layout(location = 3) in vec2 vLeft;
layout(location = 4) in vec2 vCentre;
layout(location = 5) in vec2 vRight;
layout(location = 6) in vec2 vBottomLeft;
layout(location = 7) in vec2 vBottom;
layout(location = 8) in vec2 vBottomRight;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 sampleStep;
    vec2 patternSize;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D patternSampler;

float luma(vec4 c)
{
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

float lumaAt(vec2 t)
{
    return luma(texture(texSampler, t));
}

float rand(vec2 p)
{
    return fract(sin(12.9898 * p.x + 78.233 * p.y) * 43758.5453);
}

bool hatched(vec2 t)
{
    vec2 n = floor(t / ubuf.patternSize);
    if (mod(n.x, 2.0) + mod(n.y, 2.0) == 1.0)
        return false;
    vec2 origin = n * ubuf.patternSize;
    vec2 middle = origin + ubuf.patternSize * 0.5;
    float l = lumaAt(middle);
    if (l > 0.55)
        return false;
    float strength = 1.0 - l / 0.55;
    float k = floor(rand(middle) * 6.0);
    vec2 q = (t - origin) / ubuf.patternSize;
    return strength >= texture(patternSampler, vec2((k + q.x) / 6.0, q.y)).r;
}

bool onEdge()
{
    float tl = lumaAt(vTopLeft), tc = lumaAt(vTop), tr = lumaAt(vTopRight);
    float l = lumaAt(vLeft), r = lumaAt(vRight);
    float bl = lumaAt(vBottomLeft), bc = lumaAt(vBottom), br = lumaAt(vBottomRight);
    float gx = (tr - tl) + 2.0 * (r - l) + (br - bl);
    float gy = (tl - bl) + 2.0 * (tc - bc) + (tr - br);
    return abs(gx) + abs(gy) >= 0.5;
}

void main()
{
    vec4 c = texture(texSampler, vCentre);
    bool stroke = luma(c) < 0.05 || hatched(vCentre) || onEdge();
    fragColor = stroke ? vec4(0.0, 0.0, 0.0, 1.0) : c;
}
