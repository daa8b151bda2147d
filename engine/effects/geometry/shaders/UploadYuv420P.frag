#version 450
// Planar 8-bit YUV to RGB: the offsets removed, then the matrix and gain.
#extension GL_GOOGLE_include_directive : require
#include "UploadYuvCommon.glsl"
