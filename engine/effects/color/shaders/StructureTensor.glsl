// The structure tensor of the RGB colour from the Sobel derivatives over the
// eight neighbours: (E, F, G) = (gx.gx, gx.gy, gy.gy).
layout(location = 0) in vec2 vNeighbours[8];
layout(binding = 1) uniform sampler2D texSampler;

vec3 structureTensor()
{
    vec3 tl = texture(texSampler, vNeighbours[0]).rgb;
    vec3 t = texture(texSampler, vNeighbours[1]).rgb;
    vec3 tr = texture(texSampler, vNeighbours[2]).rgb;
    vec3 l = texture(texSampler, vNeighbours[3]).rgb;
    vec3 r = texture(texSampler, vNeighbours[4]).rgb;
    vec3 bl = texture(texSampler, vNeighbours[5]).rgb;
    vec3 b = texture(texSampler, vNeighbours[6]).rgb;
    vec3 br = texture(texSampler, vNeighbours[7]).rgb;
    vec3 gx = (tr - tl) + 2.0 * (r - l) + (br - bl);
    vec3 gy = (tl - bl) + 2.0 * (t - b) + (tr - br);
    return vec3(dot(gx, gx), dot(gx, gy), dot(gy, gy));
}
