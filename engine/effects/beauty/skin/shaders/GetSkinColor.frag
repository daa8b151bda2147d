#version 450
// The first halving of a cheek patch's square, drawn straight from the
// input: the square (squareSide texels a side) holds the patch magnified
// with nearest sampling, its mid-tone pixels (grey within 40/255 to
// 210/255) with alpha 1 and shadows and highlights dropped, so that the mean
// of the reduced patch is that of the skin alone. Each pixel here is the
// bilinear mean of the four square texels around it; those texels are
// computed where they are read rather than drawn into the square first.
layout(location = 0) in vec2 vTexCoord; // the pixel's place in this target, 0 to 1
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    // Where the square's texel (column x, row y) samples the input:
    // (x, y) * (texelMap.y, texelMap.w) + (texelMap.x, texelMap.z).
    vec4 texelMap;
    float squareSide;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

vec4 squareTexel(vec2 texel)
{
    vec2 at = ubuf.texelMap.xz + texel * ubuf.texelMap.yw;
    vec3 rgb = texture(texSampler, at).rgb;
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    float a = grey >= 40.0 / 255.0 && grey <= 210.0 / 255.0 ? 1.0 : 0.0;
    return vec4(rgb * a, a);
}

void main()
{
    // The square's texels around this pixel's centre, clamped to its edge
    // as a linear sampler would.
    vec2 position = vTexCoord * ubuf.squareSide - 0.5;
    vec2 first = floor(position);
    vec2 weight = position - first;
    vec2 last = vec2(ubuf.squareSide - 1.0);
    vec2 low = clamp(first, vec2(0.0), last);
    vec2 high = clamp(first + 1.0, vec2(0.0), last);
    vec4 bottom = mix(squareTexel(low), squareTexel(vec2(high.x, low.y)), weight.x);
    vec4 top = mix(squareTexel(vec2(low.x, high.y)), squareTexel(high), weight.x);
    fragColor = mix(bottom, top, weight.y);
}
