#version 450
#extension GL_GOOGLE_include_directive : require
// The Sobel gradient of the red channel, drawn as an edge.
#include "EdgeCommon.glsl"

void main()
{
    vec4 c = texture(texSampler, vTexCoord);
    float top = redAt(vec2(0.0, 1.0));
    float right = redAt(vec2(1.0, 0.0));
    float topRight = redAt(vec2(1.0, 1.0));
    float bottom = redAt(vec2(0.0, -1.0));
    float left = redAt(vec2(-1.0, 0.0));
    float topLeft = redAt(vec2(-1.0, 1.0));
    float bottomLeft = redAt(vec2(-1.0, -1.0));
    float bottomRight = redAt(vec2(1.0, -1.0));
    float h = 2.0 * right + topRight + bottomRight - 2.0 * left - topLeft - bottomLeft;
    float u = 2.0 * top + topLeft + topRight - 2.0 * bottom - bottomLeft - bottomRight;
    fragColor = edgeColor(length(vec2(h, u)) * 0.1768, c.a);
}
