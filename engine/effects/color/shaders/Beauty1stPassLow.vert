#version 450
// The beauty effect's first pass over five taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 5
#include "BeautyFirstPass.vert.glsl"
