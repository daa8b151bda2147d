#version 450
// Each slice (a row when horizontal, else a column) samples the picture
// shifted along its length by its own offset.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float blurCoeff;
    int isHorizontal;
    int isSwipeInverse;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D offsetSampler;

void main()
{
    vec2 orient = vec2(1.0 - float(ubuf.isHorizontal), float(ubuf.isHorizontal));
    float offset = texture(offsetSampler, vec2(dot(orient, vTexCoord), 0.5)).r * ubuf.blurCoeff;
    vec2 shift = (vec2(1.0) - orient) * offset;
    if (ubuf.isSwipeInverse == 1)
        shift = -shift;
    fragColor = texture(texSampler, vTexCoord + shift);
}
