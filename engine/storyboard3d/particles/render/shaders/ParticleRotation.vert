#version 450
#extension GL_GOOGLE_include_directive : require
// Turning particles: rotation + spin x age, plus the direction of travel
// for particles that turn with their velocity; the tables as ParticleTable.
#define PARTICLE_TABLES
#include "ParticleMotion.glsl"

layout(location = 6) in vec3 rotation; // rotation, spin, autoRotate

layout(location = 2) out float vColorTableProgress;

void main()
{
    ParticleState s = particleBegin();
    particleApplyTables(s);
    float angle = rotation.x + rotation.y * s.age;
    vec2 velocity = dir.xy + dir.zw * s.age;
    if (rotation.z == 1.0 && (velocity.x != 0.0 || velocity.y != 0.0))
        angle += atan(velocity.y, velocity.x);
    vColorTableProgress = s.t;
    particleEnd(s, angle);
}
