#version 450
#extension GL_GOOGLE_include_directive : require
// A shape texture faded by an alpha mask's progress edge or alpha.
#define SHAPE_MASKED
layout(location = 0) in vec2 vShapeTexCoord;
layout(location = 1) in vec2 vMaskTexCoord;
layout(location = 0) out vec4 fragColor;
#include "StoryboardShapeCommon.glsl"
layout(binding = 1) uniform sampler2D shapeTexSampler;
layout(binding = 2) uniform sampler2D maskTexSampler;

void main()
{
    vec4 p = texture(shapeTexSampler, vShapeTexCoord);
    if (p.a == 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float opacity = maskedOpacity(texture(maskTexSampler, clamp(vMaskTexCoord, 0.0, 1.0)));
    fragColor = shapeOutput(shapeFill(p, opacity));
}
