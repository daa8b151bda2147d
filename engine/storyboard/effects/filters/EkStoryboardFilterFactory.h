#pragma once

#include "engine/core/text/EkString.h"

class CEkStoryboardBaseFilter;
struct IEkVideoEffectResourceManager;
struct SEkStoryboardEffectDesc;

// A new filter of the class made for a storyboard filter type ("plugin:"
// types make the plug-in filter), owned by the caller; null for a type this
// library has no filter class for (also "hueColorCorrection", whose filter
// lives with the chain).
CEkStoryboardBaseFilter* EkCreateBuiltinStoryboardFilter(const CEkString& filterType,
                                                         const SEkStoryboardEffectDesc* effectType,
                                                         IEkVideoEffectResourceManager* manager);
