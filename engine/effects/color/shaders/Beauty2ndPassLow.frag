#version 450
// The beauty effect's second pass over five taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 5
#include "BeautySecondPass.frag.glsl"
