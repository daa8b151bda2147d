#version 450
// White balance: the straight colour goes to XYZ through linear sRGB, is
// adapted by the block's matrix and comes back; alpha is kept.
#extension GL_GOOGLE_include_directive : require
#include "SrgbCurves.glsl"
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat3 transformMat;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    const mat3 rgbToXyz = mat3(0.4124, 0.2126, 0.0193, 0.3576, 0.7152, 0.1192,
                               0.1805, 0.0722, 0.9505);
    const mat3 xyzToRgb = mat3(3.2406254, -0.9689307, 0.0557101, -1.5372080, 1.8757561, -0.2040210,
                               -0.4986286, 0.0415175, 1.0569960);
    vec4 c = texture(texSampler, vTexCoord);
    vec3 xyz = ubuf.transformMat * (rgbToXyz * srgbToLinear(unpremultiplied(c)));
    fragColor = vec4(linearToSrgb(xyzToRgb * xyz) * c.a, c.a);
}
