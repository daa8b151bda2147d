#version 450
// The grain image: where the hash of the frame's colour, the position and
// the time lets grain fall, a grey level around 0.5 per channel with alpha
// 1; elsewhere mid-grey with alpha 0.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform Block
{
    vec3 noiseGain;
    float intensity;
    float density;
    float currentTime;
}
ubuf;
layout(binding = 1) uniform sampler2D inputTexture;

float hash3(vec3 s)
{
    return fract(sin(mod(dot(s, vec3(12.9898, 78.233, 45.678)), 3.14)) * 43758.5453);
}

float hash1(float x)
{
    return fract(sin(mod(78.2338 * x, 3.14)) * 43758.5453);
}

void main()
{
    vec4 c = texture(inputTexture, vTexCoord);
    vec3 s = c.rgb * (vTexCoord.x * vTexCoord.y) * ubuf.currentTime;
    float apply = hash3(s) >= 1.0 - ubuf.density ? 1.0 : 0.0;
    vec3 n = vec3(hash1(s.r), hash1(s.g), hash1(s.b)) + ubuf.noiseGain;
    n = ((2.0 * n - 1.0) * ubuf.intensity + 1.0) * 0.5;
    fragColor = vec4(mix(vec3(0.5), n, apply), apply);
}
