#version 450
// Each panorama texel inside the covered rectangle is turned into a direction
// on the sphere, rotated into the virtual camera's frame and looked up on the
// flat picture, which is composited over the panorama (premultiplied).
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec2 vPanoramaCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 normalizationMat;
    vec2 minPanoramaMapCoord;
    vec2 maxPanoramaMapCoord;
    vec2 scale;
    float polarAngleRange;
    float orthoAngleRange;
    float panoramaRGBGain;
    float expandedMapRGBGain;
} ubuf;
layout(binding = 1) uniform sampler2D panoramaSampler;
layout(binding = 2) uniform sampler2D expandedMapSampler;

const float kPi = 3.1415927;
const float kTwoPi = 6.2831855;

void main()
{
    vec4 panorama = texture(panoramaSampler, vTexCoord);
    panorama.rgb *= ubuf.panoramaRGBGain;
    vec2 p = vPanoramaCoord;
    if (any(lessThan(p, ubuf.minPanoramaMapCoord)) || any(greaterThan(p, ubuf.maxPanoramaMapCoord))) {
        fragColor = panorama;
        return;
    }
    float phi = radians((1.0 - p.x) * 360.0);
    float theta = radians((1.0 - p.y) * 180.0);
    vec4 s = ubuf.normalizationMat
             * vec4(sin(theta) * sin(phi), cos(theta), sin(theta) * cos(phi), 1.0);
    // Rounding can push the rotated y a hair beyond the unit range.
    float thetaView = asin(clamp(s.y, -1.0, 1.0));
    float v = (thetaView * ubuf.scale.y + ubuf.polarAngleRange * 0.5) / ubuf.polarAngleRange;
    if (s.z == 0.0 && s.x == 0.0)
        s.xz = vec2(0.0, 1.0);
    float phiView = mod(atan(s.x, s.z) + kTwoPi, kTwoPi);
    phiView = kPi + (phiView - kPi) * ubuf.scale.x;
    float u = 1.0 - (phiView - (kPi - ubuf.orthoAngleRange * 0.5)) / ubuf.orthoAngleRange;
    u = 0.5 + (u - 0.5) * cos(thetaView);
    vec4 picture = texture(expandedMapSampler, vec2(u, v));
    picture.rgb *= ubuf.expandedMapRGBGain;
    fragColor = vec4(panorama.rgb * (1.0 - picture.a) + picture.rgb,
                     mix(panorama.a, 1.0, picture.a));
}
