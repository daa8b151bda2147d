#version 450
// The Gaussian pass of 31 taps.
#extension GL_GOOGLE_include_directive : require
#define TAPS 15
#include "GaussianBlurSample.glsl"
