#pragma once

#include "engine/storyboard3d/model/EkStoryboard3DModelRecords.h"

#include <map>

// The option texts of a model layer. Malformed entries are skipped; a name
// given twice keeps its first entry.

// "path,reflectivity:path,reflectivity..." into texture path -> reflectivity.
std::map<CEkString, float> EkParseModelReflectivities(const CEkString& text);
// "animation,mode:animation,mode..." where a "repeat" or "mirror" mode may
// carry a bracketed "start;end;count" loop range in milliseconds.
std::map<CEkString, SEkStoryboard3DAnimationWrapMode>
EkParseAnimationWrapModes(const CEkString& text);
// The bracketed loop range of a repeat or mirror mode into `wrap`; anything
// but exactly three fields keeps the defaults.
void EkParseAnimationLoopRange(const CEkString& text, SEkStoryboard3DAnimationWrapMode* wrap);
