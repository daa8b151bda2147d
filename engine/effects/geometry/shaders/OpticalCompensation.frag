#version 450
// Flat projection to equal angles: the output coordinate's place in the
// plane's range, folded back inside the unit circle, becomes an angle by
// its arcsine, which picks the texel in the angular range.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 enabledAxis;
    vec4 inputRange;
    vec4 outputRange;
    vec4 wrapMode; // repeat, mirror, clamp; the fourth is unused
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 q = mix(ubuf.inputRange.xy, ubuf.inputRange.zw, vTexCoord);
    float l = length(q);
    // The exact centre has no direction; it stays there.
    vec2 u = l > 0.0 ? q / l : vec2(0.0);
    float outside = l >= 1.0 ? 1.0 : 0.0;
    q = u * mod(l, 1.0);
    if (ubuf.wrapMode.y == 1.0 && outside == 1.0)
        q = u - q;
    if (ubuf.wrapMode.z == 1.0 && outside == 1.0)
        q = u;
    vec2 radius = sqrt(max(vec2(1.0) - q.yx * q.yx, vec2(0.0)));
    radius = mix(vec2(1.0), radius, ubuf.enabledAxis);
    // On the circle itself rounding may step past 1, and a radius of 0
    // comes with a component of 0.
    vec2 theta = asin(clamp(q / max(radius, vec2(1e-6)), -1.0, 1.0));
    fragColor = texture(texSampler, (theta - ubuf.outputRange.xy) /
                                        (ubuf.outputRange.zw - ubuf.outputRange.xy));
}
