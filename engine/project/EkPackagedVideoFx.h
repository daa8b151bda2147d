#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

class CEkAppFxInstance;
class IEkProjectContext;

// A new instance of a video fx package's inner effect, set up with the
// package's description file for the aspect ratio and its background flag,
// with a reference for the caller. Null after logging why when the package is
// missing, unusable or has no inner effect, or when the effect is unknown.
CEkAppFxInstance* EkCreatePackagedVideoFxInstance(IEkProjectContext* context,
                                                  const CEkString& packageId, uint32_t aspectFlag);

// Whether the instance is a storyboard ("Storyboard", or with allow3D also
// "Storyboard 3D") that draws a description file.
bool EkIsPackagedStoryboard(const CEkAppFxInstance* instance, bool allow3D);
// Sets "Description File" to the package's file for the aspect ratio when the
// package is installed and usable.
void EkApplyPackagedFxAspectRatio(CEkAppFxInstance* instance, IEkProjectContext* context,
                                  const CEkString& packageId, uint32_t aspectFlag);
