/*
 * Finds the caption packages behind an id and copies out their description, directory and
 * reference numbers. Both loaders send each package they look up through usablePackage, which logs
 * the reason when it refuses one. Styles fall back to a default description, whereas modular
 * packages have no fallback. EkCheckCaptionPackageRead comes later, once a rewrite has filled its
 * report.
 */
#include "engine/project/captions/EkCaptionPackages.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/captions/EkCaptionRewriter.h"

namespace {

// The returned pointer points into the caller's storage, so that must stay alive and unchanged
// while the text is used. Pointing into the temporary from toUtf8 would leave it dangling.
const char* utf8(const CEkString& text, CEkByteArray* storage)
{
    *storage = text.toUtf8();
    return storage->constData();
}

// The package when it is installed and usable; else null after the messages.
template <typename Package>
Package* usablePackage(Package* package, const CEkString& id, const char* kind)
{
    // Declared out here so that the bytes outlive the logging calls that print them.
    CEkByteArray bytes;
    if (!package) {
        ekCritical("Invalid caption %spackage id %s", kind, utf8(id, &bytes));
        return nullptr;
    }
    // Needs only isUsable() from the package type, which lets one template serve the style,
    // context, renderer and animation packages.
    if (!package->isUsable()) {
        ekCritical("Caption %spackage %s was not in an usable status!", kind, utf8(id, &bytes));
        return nullptr;
    }
    return package;
}

} // namespace

bool EkLoadCaptionStyleDescription(IEkProjectContext* context, uint32_t aspectFlag,
                                   const CEkString& styleId,
                                   const SEkCaptionPackageDescription& themeStyle,
                                   const CEkString& defaultDescription, CEkString* description,
                                   CEkString* directory, int32_t* styleKind)
{
    *description = CEkString();
    *directory = CEkString();
    *styleKind = CEkProjCaption::PackageStyle;
    // Tested before the package lookup, since "theme" is a reserved word here and not a package
    // id. A theme without a caption look leaves the description empty and falls through to the
    // default.
    if (EkIsThemeCaptionStyle(styleId)) {
        *description = themeStyle.description;
        *directory = themeStyle.directory;
        *styleKind = CEkProjCaption::ThemeStyle;
    }
    else if (!styleId.isEmpty()) {
        IEkCaptionStyleAssetPackage* package =
            usablePackage(context->getCaptionStylePackage(styleId), styleId, "style ");
        // On this failure the description and directory stay empty, and the default is not tried.
        if (!package)
            return false;
        *description = package->styleDescription(aspectFlag);
        *directory = package->directory();
    }
    // Reached with an empty text by an empty style id, by a theme without a look and by a package
    // that returned no description. The kind is corrected to match what is really used.
    if (description->isEmpty()) {
        *description = defaultDescription;
        *styleKind = CEkProjCaption::DefaultStyle;
    }
    return true;
}

bool EkLoadCaptionPackageDescription(IEkProjectContext* context, uint32_t aspectFlag,
                                     const CEkString& packageId, int32_t assetType,
                                     SEkCaptionPackageDescription* package)
{
    // An empty id returns without a message and leaves the output untouched. Past this point the
    // output is reset, so a later failure leaves default values.
    if (packageId.isEmpty())
        return false;
    *package = SEkCaptionPackageDescription();
    switch (assetType) {
    // Context packages carry no reference number, so those fields keep their defaults.
    case EkCaptionContextAsset: {
        auto* found =
            usablePackage(context->getCaptionContextPackage(packageId), packageId, "context ");
        if (!found)
            return false;
        package->description = found->contextDescription(aspectFlag);
        package->directory = found->directory();
        return true;
    }
    case EkCaptionRendererAsset: {
        auto* found =
            usablePackage(context->getCaptionRendererPackage(packageId), packageId, "renderer ");
        if (!found)
            return false;
        package->description = found->rendererDescription(aspectFlag);
        package->directory = found->directory();
        package->referenceFontHeight = found->referenceFontHeight();
        return true;
    }
    // The three kinds share one path; the asset type goes into the lookup and also picks the word
    // used in messages.
    case EkCaptionAnimationAsset:
    case EkCaptionInAnimationAsset:
    case EkCaptionOutAnimationAsset: {
        const char* kind = assetType == EkCaptionAnimationAsset     ? "animation "
                           : assetType == EkCaptionInAnimationAsset ? "in animation "
                                                                    : "out animation ";
        auto* found = usablePackage(context->getCaptionAnimationPackage(packageId, assetType),
                                    packageId, kind);
        if (!found)
            return false;
        package->description = found->animationDescription(aspectFlag);
        package->directory = found->directory();
        package->referenceDuration = found->referenceDuration();
        return true;
    }
    // Style packages end up here too, as EkLoadCaptionStyleDescription handles them.
    default:
        ekCritical("Can not support current assetTyp for desc!");
        return false;
    }
}

bool EkCheckCaptionPackageRead(const SEkCaptionRewriteReport& report, const CEkString& packageId)
{
    if (report.wellFormed)
        return true;
    // The temporary bytes live until the end of this statement, so no separate storage is needed
    // for the id.
    ekCritical("Caption package %s has a description that is not well-formed!",
               packageId.toUtf8().constData());
    return false;
}
