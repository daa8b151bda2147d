#version 450
// The mesh's premultiplied colour faded towards its smoothed outline.
layout(location = 0) in float vEdgeOpacity;
layout(location = 0) out vec4 fragColor;
layout(binding = 0, std140) uniform UniformBlock {
    mat4 mvp;
    vec2 pixelSize;
    float edgeSize;
    vec4 color;
} ubuf;

void main()
{
    fragColor = ubuf.color * vEdgeOpacity;
}
