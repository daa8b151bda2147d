#version 450
// Semi-planar 8-bit YUV to RGB, chroma pairs in red and alpha of
// luminance-alpha textures (the matrix's columns are exchanged for V-first
// pairs).
#extension GL_GOOGLE_include_directive : require
#define SEMI_PLANAR
#define PAIRS_IN_ALPHA
#include "UploadYuvCommon.glsl"
