#pragma once

#include "engine/core/text/EkByteArray.h"

class CXraShaderDesc;

// Rewrites uniform blocks that a GLSL source declares as a struct plus a
// uniform of that struct type into one plain uniform per member, named
// <instance>_<member>, and renames every <instance>.<member> use to match;
// for GLSL dialects without uniform blocks. A reflection without uniform
// blocks returns the source unchanged. Copied lines come out trimmed, and
// struct definitions are dropped whether they are blocks or not.
CEkByteArray XraFlattenUniformBlocks(const CEkByteArray& source, const CXraShaderDesc* reflection);
