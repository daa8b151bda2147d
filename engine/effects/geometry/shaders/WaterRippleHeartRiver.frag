#version 450
// Six drops fall one after another along a line across the lower part of the
// frame; the damped waves they send out bend the picture by refraction and
// shade it. After time 2.5 the picture is left as it is.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    vec2 resolution;
    float time;
    float YReverse; // 1 for a top-down input: the drops stay in place on screen
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    if (ubuf.time > 2.5) {
        fragColor = texture(texSampler, vTexCoord);
        return;
    }
    const float threeHalvesPi = 4.712389;
    float h = 0.0;
    for (int i = 1; i <= 6; ++i) {
        float fi = float(i);
        vec2 c = vec2(0.167 * fi, 0.3 + 0.025 * fi);
        if (ubuf.YReverse > 0.0)
            c.y = 1.0 - c.y;
        vec2 v = vTexCoord - c;
        v.y *= ubuf.resolution.y / ubuf.resolution.x;
        float x = 50.0 * pow(dot(v, v), 0.8);
        float n = mod(3.6 * ubuf.time - 0.09 * fi - 0.36, 12.0);
        if (n == 0.0)
            n = 0.0001;
        float front = x < threeHalvesPi * n ? 1.0 : 0.0;
        float e = max(1.0 - n / 5.0, 0.0);
        float f = e * x / (6.2831855 * n);
        float s = f * sin(x - threeHalvesPi * n - 0.15707964) / (x + 1.1) * front;
        h += -50.0 * s;
    }
    vec3 normal = normalize(vec3(0.02 * h, 17.0, 0.02 * h));
    vec3 r = refract(vec3(0.0, 1.0, 0.0), normal, 2.5);
    vec4 c = texture(texSampler, vTexCoord + 0.8 * r.xz);
    fragColor = vec4(c.rgb * (1.0 - 0.0125 * h), c.a);
}
