#version 450
// The drawing of several targets needs fragment outputs placed by name.
// ek-shader: dialects 130 140 150 300es
// The first halving of both cheek patches' squares, one to each target,
// drawn straight from the input: a square (squareSide texels a side) holds
// its patch magnified with nearest sampling, its mid-tone pixels (grey
// within 40/255 to 210/255) with alpha 1 and shadows and highlights
// dropped, so that the mean of the reduced patch is that of the skin alone.
// Each pixel here is the bilinear mean of the four square texels around
// it; those texels are computed where they are read rather than drawn into
// the square first.
layout(location = 0) in vec2 vTexCoord; // the pixel's place in this target, 0 to 1
// Where a square's texel (column x, row y) samples the input, from the
// vertex stage: (x, y) * (texelMap.y, texelMap.w) + (texelMap.x, texelMap.z).
layout(location = 1) flat in vec4 vFirstTexelMap;
layout(location = 2) flat in vec4 vSecondTexelMap;
layout(location = 3) flat in float vSquareSide;
layout(location = 0) out vec4 firstCheek;
layout(location = 1) out vec4 secondCheek;

layout(binding = 1) uniform sampler2D texSampler;

vec4 squareTexel(vec4 texelMap, vec2 texel)
{
    vec2 at = texelMap.xz + texel * texelMap.yw;
    vec3 rgb = texture(texSampler, at).rgb;
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    float a = grey >= 40.0 / 255.0 && grey <= 210.0 / 255.0 ? 1.0 : 0.0;
    return vec4(rgb * a, a);
}

vec4 halved(vec4 texelMap, vec2 low, vec2 high, vec2 weight)
{
    vec4 bottom = mix(squareTexel(texelMap, low), squareTexel(texelMap, vec2(high.x, low.y)),
                      weight.x);
    vec4 top = mix(squareTexel(texelMap, vec2(low.x, high.y)), squareTexel(texelMap, high),
                   weight.x);
    return mix(bottom, top, weight.y);
}

void main()
{
    // The square's texels around this pixel's centre, clamped to its edge
    // as a linear sampler would.
    vec2 position = vTexCoord * vSquareSide - 0.5;
    vec2 first = floor(position);
    vec2 weight = position - first;
    vec2 last = vec2(vSquareSide - 1.0);
    vec2 low = clamp(first, vec2(0.0), last);
    vec2 high = clamp(first + 1.0, vec2(0.0), last);
    firstCheek = halved(vFirstTexelMap, low, high, weight);
    secondCheek = halved(vSecondTexelMap, low, high, weight);
}
