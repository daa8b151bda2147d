#version 450
// A one-pixel checkerboard: at a texel centre x w + y h is column + row + 1,
// so the texels whose column and row add up to an even number turn black;
// alpha is kept.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float height;
    float width;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    float mark = floor(mod(vTexCoord.x * ubuf.width + vTexCoord.y * ubuf.height + 0.2, 2.0));
    vec4 c = texture(texSampler, vTexCoord);
    fragColor = vec4(c.rgb * (1.0 - mark), c.a);
}
