#pragma once

#include "engine/project/captions/EkCaptionRewriter.h"
#include "engine/project/captions/EkProjCaption.h"

class IEkProjectContext;

// Caption package asset types.
enum EkCaptionAssetType : int32_t {
    EkCaptionStyleAsset = 2,
    EkCaptionContextAsset = 8,
    EkCaptionRendererAsset = 9,
    EkCaptionAnimationAsset = 10,
    EkCaptionInAnimationAsset = 11,
    EkCaptionOutAnimationAsset = 12,
};

// Whether the style id names the applied theme's caption look.
inline bool EkIsThemeCaptionStyle(const CEkString& styleId)
{
    return styleId == CEkString("theme");
}

// A caption style's description for the aspect ratio: a package's; for
// "theme" the applied theme's look (kind 2) when the theme has one; else the
// default description with kind 0. False, logged, for a missing or unusable
// package.
bool EkLoadCaptionStyleDescription(IEkProjectContext* context, uint32_t aspectFlag,
                                   const CEkString& styleId,
                                   const SEkCaptionPackageDescription& themeStyle,
                                   const CEkString& defaultDescription, CEkString* description,
                                   CEkString* directory, int32_t* styleKind);

// A modular package's description with its directory and reference number;
// false, logged, for an empty id, a missing or unusable package or another
// asset type.
bool EkLoadCaptionPackageDescription(IEkProjectContext* context, uint32_t aspectFlag,
                                     const CEkString& packageId, int32_t assetType,
                                     SEkCaptionPackageDescription* package);

// False, with a critical line naming the package, when the rewrite could not
// read the package's whole description.
bool EkCheckCaptionPackageRead(const SEkCaptionRewriteReport& report, const CEkString& packageId);
