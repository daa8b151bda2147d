// A particle's quad corner from its spawn data, in closed form: nothing is
// integrated on the host. Included after the attributes and blocks.
#include "ParticleBlocks.glsl"

layout(location = 0) in vec2 pos;
layout(location = 1) in vec4 data; // birth, life, size, endSize
layout(location = 2) in vec4 dir;  // vx, vy, ax, ay
layout(location = 3) in vec4 color;
layout(location = 4) in vec2 location;
layout(location = 5) in vec2 texCoord;

layout(location = 0) out vec4 vColor;
layout(location = 1) out vec2 vTexCoord;

struct ParticleState {
    float age;
    float t;
    bool alive;
    float size;
    float fade;
};

ParticleState particleBegin()
{
    ParticleState s;
    s.age = cubuf.timestamp - data.x;
    s.t = s.age / data.y;
    s.alive = s.t >= 0.0 && s.t <= 1.0;
    s.size = mix(data.z, data.w, s.t);
    s.fade = 1.0;
    return s;
}

#ifdef PARTICLE_TABLES
void particleApplyTables(inout ParticleState s)
{
    int entry = clamp(int(floor(63.0 * s.t)), 0, 63);
    s.size *= ubuf.sizeTable[entry];
    s.fade *= ubuf.opacityTable[entry];
}
#endif

// Places the corner turned counter-clockwise by `angle` (radians).
void particleEnd(ParticleState s, float angle)
{
    float fadeIn = min(10.0 * s.t, 1.0);
    float fadeOut = 1.0 - clamp((s.t - 0.75) * 4.0, 0.0, 1.0);
    if (ubuf.entryEffect == 1)
        s.fade *= fadeIn * fadeOut;
    else if (ubuf.entryEffect == 2)
        s.size *= fadeIn * fadeOut;
    vec2 position = pos;
    if (s.alive && s.size > 0.0) {
        vec2 corner = (location - 0.5) * max(s.size, 3.0);
        float c = cos(angle), n = sin(angle);
        corner = vec2(corner.x * c - corner.y * n, corner.x * n + corner.y * c);
        position = pos + corner + dir.xy * s.age + 0.5 * dir.zw * s.age * s.age;
    }
    gl_Position = cubuf.mvpMatrix * vec4(position, 0.0, 1.0);
    vColor = color * s.fade;
    vTexCoord = texCoord;
}
