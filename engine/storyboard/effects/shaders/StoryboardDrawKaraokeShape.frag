#version 450
#extension GL_GOOGLE_include_directive : require
// A glyph layer whose columns left of the karaoke factor take the karaoke
// colour; with onlyDrawKaraoke nothing else is drawn.
#define SHAPE_KARAOKE
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;
#include "StoryboardShapeCommon.glsl"
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    vec4 p = texture(texSampler, vTexCoord);
    if (p.a == 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec4 o = shapeFill(p, ubuf.shapeColor.a);
    fragColor = shapeOutput(karaokeFill(o, vTexCoord.x, ubuf.onlyDrawKaraoke == 1.0));
}
