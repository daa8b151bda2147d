#version 450
// Equal angles to the flat projection: the output coordinate's angle in the
// angular range, through its sine (scaled by the other axis' cosine), picks
// the texel in the plane's range.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 enabledAxis;
    vec4 inputRange;
    vec4 outputRange;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 a = mix(ubuf.inputRange.xy, ubuf.inputRange.zw, vTexCoord);
    vec2 radius = mix(vec2(1.0), vec2(cos(a.y), cos(a.x)), ubuf.enabledAxis);
    vec2 q = sin(a) * radius;
    fragColor = texture(texSampler, (q - ubuf.outputRange.xy) /
                                        (ubuf.outputRange.zw - ubuf.outputRange.xy));
}
