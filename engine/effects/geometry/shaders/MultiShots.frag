#version 450
// An h x v grid of copies of the crop window, read with nearest sampling.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float top;
    float bottom;
    float left;
    float right;
    int hShotCount;
    int vShotCount;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 cell = fract(vTexCoord * vec2(float(ubuf.hShotCount), float(ubuf.vShotCount)));
    fragColor = texture(texSampler, vec2(mix(ubuf.left, ubuf.right, cell.x),
                                         mix(ubuf.top, ubuf.bottom, cell.y)));
}
