// The spiral blur's arc: 16 samples about the centre, sweeping the angle.
layout(binding = 0, std140) uniform UniformBlock {
    vec2 center;
    vec2 blurRadians;  // (sin, cos) between samples
    vec2 firstRadians; // (sin, cos) of the first sample
    int sampleCount;
    float width;
    float height;
    float radius;
    int fullScreen;
} ubuf;

vec2 rotated(vec2 d, vec2 sinCos)
{
    return vec2(sinCos.y * d.x - sinCos.x * d.y, sinCos.x * d.x + sinCos.y * d.y);
}

vec2 pixelSize()
{
    return vec2(ubuf.width, ubuf.height);
}

// Whether the pixel lies outside the blurred circle and keeps its texel.
bool outsideCircle(vec2 t)
{
    return ubuf.fullScreen == 0 && distance(t * pixelSize(), ubuf.center * pixelSize()) > ubuf.radius;
}

// The first sample's offset from the centre, in pixels.
vec2 firstOffset(vec2 t)
{
    return rotated((t - ubuf.center) * pixelSize(), ubuf.firstRadians);
}

vec2 sampleCoord(vec2 offset)
{
    return ubuf.center + offset / pixelSize();
}
