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

// A caption style's description for the aspect ratio: a package's, or for an
// empty id (and for "theme", whose theme packages the context does not
// offer) the default description with kind 0. False, logged, for a missing
// or unusable package.
bool EkLoadCaptionStyleDescription(IEkProjectContext* context, uint32_t aspectFlag,
                                   const CEkString& styleId, const CEkString& defaultDescription,
                                   CEkString* description, CEkString* directory,
                                   int32_t* styleKind);

// A modular package's description with its directory and reference number;
// false, logged, for an empty id, a missing or unusable package or another
// asset type.
bool EkLoadCaptionPackageDescription(IEkProjectContext* context, uint32_t aspectFlag,
                                     const CEkString& packageId, int32_t assetType,
                                     SEkCaptionPackageDescription* package);

// False, with a critical line naming the package, when the rewrite could not
// read the package's whole description.
bool EkCheckCaptionPackageRead(const SEkCaptionRewriteReport& report, const CEkString& packageId);
