#version 450
// Pushes the picture out of ("out", type 0) or into ("in", type 1) a circle
// around the point: each pixel samples along the line from the point through
// it, at the distance a linear map of its own distance gives, in frame
// heights. Both maps leave the distance 2 (1 - radius) in place.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    float pointx;
    float pointy;
    float radius;
    float hwRatio;
    float type;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec2 point = vec2(ubuf.pointx, ubuf.pointy);
    vec2 q = vec2((vTexCoord.x - point.x) / ubuf.hwRatio, vTexCoord.y - point.y);
    float l = length(q);
    float r = ubuf.radius;
    float a = 2.0 * (1.0 - r);
    // The point itself has no direction: it shows the centre.
    if (l == 0.0) {
        fragColor = texture(texSampler, point);
        return;
    }
    // "out" at radius 2/3 maps nothing anywhere: the picture stays.
    float outDivisor = a - r;
    if (ubuf.type < 0.5 && abs(outDivisor) < 1e-6) {
        fragColor = texture(texSampler, vTexCoord);
        return;
    }
    vec2 d = q / l;
    float mOut = ubuf.type < 0.5 ? (l - r) * a / outDivisor : 0.0;
    float mIn = (l + 2.0 * r) / (a + 2.0 * r) * a;
    float m = mOut * (1.0 - ubuf.type) + mIn * ubuf.type;
    fragColor = texture(texSampler, vec2(point.x + d.x * m * ubuf.hwRatio, point.y + d.y * m));
}
