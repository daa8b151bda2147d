// The beauty effect's second pass: the edge-preserving mean down, around the
// first pass's result, blended into the input where a colour model of skin
// and lips at a medium brightness says so; then the optional brightening.
#define BEAUTY_SECOND_PASS
#include "BeautyBlock.glsl"
layout(location = 0) in vec2 vTaps[TAPS];
layout(location = TAPS) in vec2 vTexCoord;
layout(location = TAPS + 1) in vec2 vBlurTexCoord;
layout(location = 0) out vec4 fragColor;
layout(binding = 1) uniform sampler2D texSampler;
layout(binding = 2) uniform sampler2D blurSampler;
#include "BeautyEdgeSum.glsl"

// exp(-b^T A b / 2) for b the chroma's distance from the model's mean and A
// the symmetric matrix (a11, a12, a22).
float chromaModel(vec2 chroma, vec2 mean, vec3 a)
{
    vec2 b = chroma - mean;
    return exp(-0.5 * (a.x * b.x * b.x + 2.0 * a.y * b.x * b.y + a.z * b.y * b.y));
}

void main()
{
    vec4 color = texture(texSampler, vTexCoord);
    vec4 blur = beautyEdgeSum(texSampler, texture(blurSampler, vBlurTexCoord));

    vec3 test = mix(color.rgb, blur.rgb, 0.8);
    float y = dot(test, vec3(0.2126, 0.7152, 0.0722));
    vec2 chroma = vec2(dot(test, vec3(-0.09991, -0.33609, 0.436)),
                       dot(test, vec3(0.436, -0.3960227, -0.0399773)));
    float skin = chromaModel(chroma, vec2(-0.055528432, 0.07154739),
                             vec3(4690.968, 2655.7769, 2363.17));
    float hair = chromaModel(chroma, vec2(-0.002407783, 0.0042250096),
                             vec3(20579.238, 11937.169, 10801.18));
    float lip = chromaModel(chroma, vec2(-0.0274, 0.1053), vec3(3304.7437, 737.217, 1317.7054));

    float positive = skin + 0.75 * lip;
    positive = positive < 0.01 ? 0.0 : positive;
    float negative = hair >= 0.01 ? 1.0 : 0.0;
    float light = smoothstep(0.2, 0.45, y) * (1.0 - smoothstep(0.6, 0.99, y));
    positive *= light;
    negative *= 1.0 - light;
    float key = 0.6 * sqrt(positive / (0.05 + positive + negative));

    vec4 result = mix(color, blur, key * ubuf.mixFactor);
    if (ubuf.whitenFactor > 0.0)
        result.rgb = min(result.rgb + ubuf.whitenFactor * 0.15 * result.a, vec3(1.0));
    fragColor = result;
}
