#version 450
#extension GL_GOOGLE_include_directive : require
// A track's image revealed by its alpha pattern at the pattern's progress.
#define STORYBOARD_MASKED
layout(location = 0) in vec2 vImageTexCoord;
layout(location = 1) in vec2 vMaskTexCoord;
layout(location = 2) in float vEdgeOpacity;
layout(location = 0) out vec4 fragColor;
#include "StoryboardDrawCommon.glsl"
layout(binding = 1) uniform sampler2D imageTexSampler;
layout(binding = 2) uniform sampler2D maskTexSampler;

void main()
{
    vec4 image = texture(imageTexSampler, vImageTexCoord);
    float m = texture(maskTexSampler, vMaskTexCoord).r;
    fragColor = storyboardFinish(storyboardApplyMask(image, m), vEdgeOpacity);
}
