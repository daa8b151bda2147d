#version 450
#extension GL_GOOGLE_include_directive : require
// A track's image scaled by the red channel of its alpha source.
layout(location = 0) in vec2 vImageTexCoord;
layout(location = 1) in vec2 vAlphaTexCoord;
layout(location = 2) in float vEdgeOpacity;
layout(location = 0) out vec4 fragColor;
#include "StoryboardDrawCommon.glsl"
layout(binding = 1) uniform sampler2D imageTexSampler;
layout(binding = 2) uniform sampler2D alphaTexSampler;

void main()
{
    vec4 image = texture(imageTexSampler, vImageTexCoord) * texture(alphaTexSampler, vAlphaTexCoord).r;
    fragColor = storyboardFinish(image, vEdgeOpacity);
}
