#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>

// Installed asset packages as the project model reads them. The package
// manager owns them; lookups hand out borrowed pointers. Aspect ratios are
// passed as the flags of EkGetAspectRatioFlag.
class IEkAssetPackage {
public:
    virtual ~IEkAssetPackage() = default;

    virtual int32_t status() const = 0;
    // The package's resource directory.
    virtual CEkString directory() const = 0;
    // Only statuses 2 and 3 may be used.
    bool isUsable() const { return status() == 2 || status() == 3; }
};

class IEkVideoFxAssetPackage : public IEkAssetPackage {
public:
    // The package's "fx.xml" variant for the aspect ratio.
    virtual CEkString descriptionFilePath(uint32_t aspectFlag) const = 0;
    virtual bool noBackground() const = 0;
    // The built-in effect that draws the package; empty when it has none.
    virtual CEkString innerFxName() const = 0;
};

class IEkVideoTransitionAssetPackage : public IEkAssetPackage {
public:
    virtual bool is3D() const = 0;
    virtual bool noBackground() const = 0;
    virtual CEkString transition3dFilePath(uint32_t aspectFlag) const = 0;
    virtual CEkString wipeMaskFilePath(uint32_t aspectFlag) const = 0;
    // Empty when the wipe has no overlay.
    virtual CEkString wipeOverlayFilePath(uint32_t aspectFlag) const = 0;
    // The storyboard filters the transition draws with, in package order.
    virtual int filterCount() const = 0;
    virtual CEkString filterDescriptionFilePath(int index, uint32_t aspectFlag) const = 0;
};

// Caption packages: each gives its description for an aspect ratio.
class IEkCaptionStyleAssetPackage : public IEkAssetPackage {
public:
    virtual CEkString styleDescription(uint32_t aspectFlag) const = 0;
};

class IEkCaptionContextAssetPackage : public IEkAssetPackage {
public:
    virtual CEkString contextDescription(uint32_t aspectFlag) const = 0;
};

// A complex render fragment drawn for a reference font height.
class IEkCaptionRendererAssetPackage : public IEkAssetPackage {
public:
    virtual CEkString rendererDescription(uint32_t aspectFlag) const = 0;
    virtual int32_t referenceFontHeight() const = 0;
};

// A loop, in- or out-animation fragment authored for a reference duration
// in milliseconds.
class IEkCaptionAnimationAssetPackage : public IEkAssetPackage {
public:
    virtual CEkString animationDescription(uint32_t aspectFlag) const = 0;
    virtual int32_t referenceDuration() const = 0;
};

// An animated sticker: its scene description for an aspect ratio, read from
// the package's sticker description file (empty when unreadable).
class IEkAnimatedStickerAssetPackage : public IEkAssetPackage {
public:
    virtual CEkString stickerDescription(uint32_t aspectFlag) const = 0;
};

// A period (kind 16), in (17) or out (18) animation of stickers: a storyboard
// fragment authored for its duration in milliseconds.
class IEkStickerAnimationAssetPackage : public IEkAssetPackage {
public:
    virtual CEkString animationDescription(uint32_t aspectFlag) const = 0;
    virtual int32_t duration() const = 0;
};

// A group of captions designed together: one caption style file per item.
class IEkCompoundCaptionAssetPackage : public IEkAssetPackage {
public:
    virtual int captionCount() const = 0;
    virtual CEkString captionStyleFilePath(int index, uint32_t aspectFlag) const = 0;
    // Empty out of range.
    virtual CEkString placeholderText(int index) const = 0;
    // 0 out of range.
    virtual int32_t renderOrder(int index) const = 0;
    // Four ':'-separated expressions over the items' box, or empty.
    virtual CEkString frameBounding() const = 0;
};

struct SEkThemeDescription;

// A theme: what it puts on a timeline for an aspect ratio, and the caption
// look it gives captions styled "theme".
class IEkThemeAssetPackage : public IEkAssetPackage {
public:
    // May be empty.
    virtual CEkString captionStyleDescription() const = 0;
    // False when the package's files cannot be read.
    virtual bool loadTheme(uint32_t aspectFlag, SEkThemeDescription* theme) const = 0;
};

// The asset package manager as application effects read it when they fill
// engine settings: description files of installed packages by id, for
// exactly one aspect-ratio flag (never another ratio's file). The manager
// lives in a library above this one and implements it; callable from any
// thread.
class IEkAssetPackageManager {
public:
    virtual ~IEkAssetPackageManager() = default;

    // Empty when the package or its file for the flag is missing.
    virtual CEkString getARSceneDescriptionPath(const CEkString& id, uint32_t aspectFlag) = 0;
    virtual CEkString getAvatarModelDescriptionPath(const CEkString& id, uint32_t aspectFlag) = 0;
    virtual CEkString getAvatarMaterialDescriptionPath(const CEkString& id,
                                                       uint32_t aspectFlag) = 0;
    virtual CEkString getMakeupDescriptionPath(const CEkString& id, uint32_t aspectFlag) = 0;
    // False when no video effect package has the id. Otherwise the package's
    // effect name is stored, and true comes with the path when the package
    // has a file for the flag.
    virtual bool getVideoFxDescription(const CEkString& id, uint32_t aspectFlag, CEkString* path,
                                       CEkString* effectName) = 0;
};
