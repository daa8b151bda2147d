#version 450
// Source and destination mixed by the mask's red channel, all four
// channels: premultiplied pictures stay premultiplied.
layout(location = 0) in vec2 vSourceTexCoord;
layout(location = 1) in vec2 vDestinationTexCoord;
layout(location = 2) in vec2 vMaskTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 1) uniform sampler2D sourceTexSampler;
layout(binding = 2) uniform sampler2D destinationTexSampler;
layout(binding = 3) uniform sampler2D maskTexSampler;

void main()
{
    vec4 source = texture(sourceTexSampler, vSourceTexCoord);
    vec4 destination = texture(destinationTexSampler, vDestinationTexCoord);
    fragColor = mix(source, destination, texture(maskTexSampler, vMaskTexCoord).r);
}
