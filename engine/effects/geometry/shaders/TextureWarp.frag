#version 450
// Colour-dodges the overlay onto the video, the overlay sampled at a
// position pulled along `shift` by the video pixel's luma.
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform uniformBlock {
    vec2 shift;
    mat3 texCoordMatrix;
} ubuf;
layout(binding = 1) uniform sampler2D originSampler;
layout(binding = 2) uniform sampler2D texSampler;

// The largest finite half float: a dodge towards white stays finite in
// half-float frames.
const float kHalfFloatMax = 65504.0;
// A white overlay channel would divide by zero.
const float kSmallestDivisor = 1.0 / 1024.0;

void main()
{
    vec2 videoCoord = (ubuf.texCoordMatrix * vec3(vTexCoord, 1.0)).xy;
    vec4 video = texture(originSampler, videoCoord);
    float luma = dot(video.rgb, vec3(0.2126, 0.7152, 0.0722));
    vec3 overlay = texture(texSampler, vTexCoord - ubuf.shift * luma).rgb;
    vec3 divisor = max(vec3(1.0) - overlay, vec3(kSmallestDivisor));
    vec3 dodged = min(video.rgb + overlay * video.rgb / divisor, vec3(kHalfFloatMax));
    fragColor = vec4(mix(video.rgb, dodged, video.a), video.a);
}
