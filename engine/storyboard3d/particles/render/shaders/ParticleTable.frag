#version 450
#extension GL_GOOGLE_include_directive : require
// Table particles: colour tables over the life.
#include "ParticleTableFragment.glsl"
