#version 450
// The sheet: its shadow as half-transparent black, its front side as the
// picture, its underside in grey with a specular highlight.
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec3 vEyeCoordPos;
layout(location = 3) in vec3 vEyeCoordDir;
layout(location = 0) out vec4 fragColor;

layout(binding = 0, std140) uniform UniformBlock {
    mat4 modelViewMat;
    mat4 projMat;
    mat3 normalMat;
    vec4 lightColor;
    int isDrawingShadow;
    int isDrawingBack;
} ubuf;
layout(binding = 1) uniform sampler2D texSampler;

void main()
{
    if (ubuf.isDrawingShadow == 1) {
        fragColor = vec4(0.0, 0.0, 0.0, 0.5);
        return;
    }
    vec4 c = texture(texSampler, vTexCoord);
    if (ubuf.isDrawingBack == 1) {
        float luma = 0.2125 * c.r + 0.7154 * c.g + 0.0721 * c.b;
        float g = 0.7 + 0.3 * luma;
        c = vec4(g, g, g, c.a);
        vec3 l = normalize(vec3(0.0, 900.0, 900.0) - vEyeCoordPos);
        vec3 r = normalize(reflect(-l, vNormal));
        float h = pow(max(dot(r, vEyeCoordDir), 0.0), 20.0);
        c += ubuf.lightColor * h;
    }
    fragColor = c;
}
