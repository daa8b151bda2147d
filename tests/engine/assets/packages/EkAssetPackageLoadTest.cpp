/*
 * Checks the asset package classes at three levels: the factory that turns a type number into an
 * object, load() reading the metadata of an unpacked folder, and the accessors that pick a
 * description file for an aspect ratio. Cases that need a typed accessor go through loaded(),
 * which writes a folder, creates the package, loads it and then sets its directory. Aspect ratios
 * are bits: 16v9 is 1, 1v1 is 2 and 9v16 is 4. The helpers share one package id, so calls with the
 * same root use the same folder.
 */
#include "engine/assets/EkAssetPackage.h"

#include "engine/assets/packages/EkARSceneAssetPackage.h"
#include "engine/assets/packages/EkCaptionAssetPackages.h"
#include "engine/assets/packages/EkCaptureSceneAssetPackage.h"
#include "engine/assets/packages/EkCompoundCaptionAssetPackage.h"
#include "engine/assets/packages/EkFaceAssetPackages.h"
#include "engine/assets/packages/EkStickerAssetPackages.h"
#include "engine/assets/packages/EkTemplateAssetPackage.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/assets/packages/EkVideoFxAssetPackage.h"
#include "engine/assets/packages/EkVideoTransitionAssetPackage.h"
#include "tests/engine/assets/EkAssetTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

namespace T = EkAssetPackageType;
namespace R = EkAssetPackageResult;

// The default id is the one json() writes, so a package made here matches that metadata. Status is
// fixed to Ready, and a type outside the known range gives a null pointer.
std::unique_ptr<CEkAssetPackage> create(int type, const std::string& id = EkTestPackageId(7))
{
    return std::unique_ptr<CEkAssetPackage>(
        EkCreateAssetPackage(type, EkAssetPackageStatus::Ready, CEkUuid(EkStr(id)), EkStr(id)));
}

// The cast to Package is unchecked, so the type must be one whose class is Package or derives from
// it. A second call with the same root writes to the same folder, so an earlier package that is
// still alive then looks at the newer files.
template <class Package>
std::unique_ptr<Package> loaded(const std::string& root, int type, const std::string& metadata,
                                const std::vector<std::string>& stems = {"fx"},
                                int32_t* result = nullptr)
{
    const std::string id = EkTestPackageId(7);
    const std::string folder = EkWritePackageFolder(root, id, type, metadata, stems);
    std::unique_ptr<CEkAssetPackage> package = create(type, id);
    const int32_t code = package->load(EkStr(folder));
    // With a result pointer the caller judges the code, and the package comes back even after a
    // failed load so that its state can be examined. Without one, anything but Ok is reported as a
    // failure here.
    if (result)
        *result = code;
    else
        EXPECT_EQ(code, R::Ok);
    package->setDirectory(EkStr(folder));
    // release() gives up ownership before the cast and the new pointer takes it over, so the
    // object still has a single owner.
    return std::unique_ptr<Package>(static_cast<Package*>(package.release()));
}

// The id must equal the one loaded() gives the package, because load() answers BadMetadata when
// the uuid differs. The extra text is spliced in as further keys and so carries no outer braces.
// The version is fixed to 1.
std::string json(int type, const std::string& extra, const std::string& ratios = "16v9|9v16")
{
    return EkMetadataText(type, EkTestPackageId(7), 1, ratios, extra);
}

} // namespace

TEST(EkAssetPackageFactory, EveryTypeHasItsClass)
{
    // Types 11 and 12 share a class, and so do 17 and 18. For these pairs the class cannot tell in
    // from out, so the stored assetType() has to.
    const std::pair<int, const std::type_info*> classes[] = {
        {0, &typeid(CEkVideoFxAssetPackage)},
        {1, &typeid(CEkVideoTransitionAssetPackage)},
        {2, &typeid(CEkCaptionStyleAssetPackage)},
        {3, &typeid(CEkAnimatedStickerAssetPackage)},
        {4, &typeid(CEkThemeAssetPackage)},
        {5, &typeid(CEkCaptureSceneAssetPackage)},
        {6, &typeid(CEkARSceneAssetPackage)},
        {7, &typeid(CEkCompoundCaptionAssetPackage)},
        {8, &typeid(CEkCaptionContextAssetPackage)},
        {9, &typeid(CEkCaptionRendererAssetPackage)},
        {10, &typeid(CEkCaptionAnimationAssetPackage)},
        {11, &typeid(CEkCaptionInOutAnimationAssetPackage)},
        {12, &typeid(CEkCaptionInOutAnimationAssetPackage)},
        {13, &typeid(CEkTemplateAssetPackage)},
        {14, &typeid(CEkAvatarModelAssetPackage)},
        {15, &typeid(CEkAvatarMaterialAssetPackage)},
        {16, &typeid(CEkAnimatedStickerAnimationAssetPackage)},
        {17, &typeid(CEkAnimatedStickerInOutAnimationAssetPackage)},
        {18, &typeid(CEkAnimatedStickerInOutAnimationAssetPackage)},
        {19, &typeid(CEkMakeupAssetPackage)},
    };
    for (const auto& [type, info] : classes) {
        const std::unique_ptr<CEkAssetPackage> package = create(type);
        // This has to stop the test on null, since typeid on a dereferenced null pointer throws.
        ASSERT_NE(package, nullptr) << type;
        // Dereferencing yields the dynamic type, so the match is exact: an object of a derived
        // class would not pass for its base.
        EXPECT_EQ(typeid(*package), *info) << type;
        EXPECT_EQ(package->assetType(), type);
        EXPECT_EQ(package->status(), EkAssetPackageStatus::Ready);
        EXPECT_EQ(EkU8(package->idString()), EkTestPackageId(7));
        // Nothing has been loaded yet, so only the constructor arguments are known; directory and
        // version are still at their empty values.
        EXPECT_TRUE(package->directory().isEmpty());
        EXPECT_EQ(package->version(), 0);
    }
    // Valid types run from 0 to 19, so 20 and -1 are the first values outside on either side.
    EXPECT_EQ(create(20), nullptr);
    EXPECT_EQ(create(-1), nullptr);
    EXPECT_EQ(EkU8(EkAssetTypeName(18)), "animatedstickeroutanimation");
    EXPECT_EQ(EkU8(EkAssetTypeName(20)), "unknown");

    // These are the values before any load. A load without the noBackground key turns that flag to
    // false, which TypeKeysFollowTheirRules checks.
    const auto fx = create(T::VideoFx);
    EXPECT_EQ(EkU8(static_cast<CEkVideoFxAssetPackage&>(*fx).effectName()), "Storyboard");
    EXPECT_TRUE(static_cast<CEkVideoFxAssetPackage&>(*fx).noBackground());
}

TEST(EkAssetPackageLoad, EveryLoadableTypeReadsItsMetadata)
{
    const std::string root = EkFreshTestFolder();
    // Template is left out of this loop. Every other type gets its own id and therefore its own
    // folder.
    for (int type = 0; type < T::Count; ++type) {
        if (type == T::Template)
            continue;
        const std::string id = EkTestPackageId(type);
        // The version differs per type, for example 40 for type 0 and 59 for type 19, so a value
        // carried over from another package would show.
        const std::string folder = EkWritePackageFolder(
            root, id, type, EkMetadataText(type, id, 40 + type, "9v16|1v1"));
        const auto package = create(type, id);
        EXPECT_EQ(package->load(EkStr(folder)), R::Ok) << type;
        EXPECT_EQ(package->version(), 40 + type) << type;
        // The list "9v16|1v1" becomes 4 + 2 = 6; the order in the text does not matter to the sum.
        EXPECT_EQ(package->supportedAspectRatio(), 6) << type;
    }
}

TEST(EkAssetPackageLoad, MetadataFaultsHaveTheirResults)
{
    const std::string root = EkFreshTestFolder();
    const std::string other = EkTestPackageId(99);
    struct SCase {
        int type;
        std::string metadata;
        int32_t result;
    };
    // Unreadable text gives InvalidPackage, while readable metadata with a foreign uuid gives
    // BadMetadata. A uuid in braces is accepted, and a version of 2.5 is not taken as a whole
    // number but leaves 0. For a caption style one bad uuid among several elements spoils the
    // package, even though the first element matches. A theme without a theme element still loads,
    // but a compound caption with an empty caption list does not.
    const SCase cases[] = {
        {T::VideoFx, "not json at all", R::InvalidPackage},
        {T::VideoFx, "{\"uuid\": \"" + other + "\"}", R::BadMetadata},
        {T::VideoFx, "{\"uuid\": \"" + EkTestPackageId(7) + "\", \"minSdkVersion\": \"3.0.1\"}",
         R::EngineTooOld},
        {T::Makeup, "{\"uuid\": \"{" + EkTestPackageId(7) + "}\", \"version\": 2.5}", R::Ok},
        {T::CaptionStyle,
         "<a><captionStyleInfo uuid=\"" + EkTestPackageId(7) +
             "\"/><captionStyleInfo uuid=\"bad\"/></a>",
         R::InvalidPackage},
        {T::CaptionStyle, "<captionStyleInfo uuid=\"" + other + "\"/>", R::BadMetadata},
        {T::Theme, "<other/>", R::Ok},
        {T::Theme, "<theme uuid=\"" + other + "\"/>", R::BadMetadata},
        {T::CompoundCaption, json(T::CompoundCaption, "\"captions\": []"), R::BadMetadata},
    };
    for (const SCase& c : cases) {
        int32_t result = -1;
        // Passing the result pointer keeps the helper from reporting the failures that are
        // expected here.
        const auto package = loaded<CEkAssetPackage>(root, c.type, c.metadata, {}, &result);
        EXPECT_EQ(result, c.result) << c.metadata;
        if (result == R::Ok) {
            EXPECT_EQ(package->version(), 0) << c.metadata;
        }
    }

    // A missing metadata file names itself.
    const std::pair<int, const char*> missing[] = {
        {T::VideoFx, "Failed to open meta file "},
        {T::CaptionAnimation, "Failed to open meta file: "},
        {T::ARScene, "Failed to open ar scene meta file "},
        {T::AvatarMaterial, "Failed to open avatar meta file "},
        {T::CompoundCaption, "Failed to open compound caption meta file: "},
        {T::Makeup, "Failed to open makeup meta file "},
        {T::Theme, "Failed to open theme meta file "},
    };
    // The wording differs slightly by type, some with a colon and some without, so the full prefix
    // is compared. A new capture for each type keeps one message from satisfying the next check.
    for (const auto& [type, message] : missing) {
        EkLogCapture log;
        const auto package = create(type);
        EXPECT_EQ(package->load(EkStr(root + "/absent")), R::AssetTypeError) << type;
        EXPECT_TRUE(log.contains(std::string(message) + root + "/absent/")) << log.text();
    }
    // A caption style answers a missing folder differently from the types above: InvalidPackage
    // rather than AssetTypeError.
    EXPECT_EQ(create(T::CaptionStyle)->load(EkStr(root + "/absent")), R::InvalidPackage);
}

TEST(EkAssetPackageLoad, TypeKeysFollowTheirRules)
{
    const std::string root = EkFreshTestFolder();
    // An effect type that is not recognised, here "lut", falls back to plain Storyboard instead of
    // failing the load.
    const std::pair<const char*, const char*> effectTypes[] = {
        {"\"effectType\": \"Particle\"", "Particle System"},
        {"\"effectType\": \"storyboard3D\"", "Storyboard 3D"},
        {"\"effectType\": \"lut\"", "Storyboard"},
    };
    for (const auto& [key, name] : effectTypes) {
        const auto fx = loaded<CEkVideoFxAssetPackage>(root, T::VideoFx, json(T::VideoFx, key));
        EXPECT_EQ(EkU8(fx->effectName()), name);
        EXPECT_EQ(EkU8(fx->innerFxName()), name);
        EXPECT_FALSE(fx->noBackground()); // absent: false, unlike the default
        EXPECT_EQ(fx->isParticleSystem(), std::string(name) == "Particle System");
    }
    const auto described = loaded<CEkVideoFxAssetPackage>(
        root, T::VideoFx, json(T::VideoFx, "\"noBackground\": true, \"effectDesc\": {\"a\": 1}"));
    EXPECT_TRUE(described->noBackground());
    // The nested object is handed back as JSON text, so the check looks for a fragment and does
    // not depend on the surrounding layout.
    EXPECT_NE(EkU8(described->effectDesc()).find("\"a\": 1"), std::string::npos);

    // Durations lose their fraction and are then raised to at least 1: 0.5 becomes 0 and then 1,
    // -3 becomes 1, and 2500.9 becomes 2500. Caption and sticker animations follow the same rule
    // under differently named accessors.
    const std::pair<const char*, int32_t> durations[] = {
        {"\"refDuration\": 0.5", 1}, {"\"refDuration\": -3", 1}, {"\"refDuration\": 2500.9", 2500}};
    for (const auto& [key, duration] : durations) {
        EXPECT_EQ(loaded<CEkCaptionInOutAnimationAssetPackage>(root, T::CaptionInAnimation,
                                                               json(T::CaptionInAnimation, key))
                      ->referenceDuration(),
                  duration);
        EXPECT_EQ(loaded<CEkAnimatedStickerAnimationAssetPackage>(
                      root, T::AnimatedStickerAnimation, json(T::AnimatedStickerAnimation, key))
                      ->duration(),
                  duration);
    }

    int32_t result = -1;
    // The second caption lacks its style file name, so the load fails with BadMetadata. The
    // caption read before it is kept, which leaves a count of 1 on a package whose load did not
    // succeed.
    const auto compound = loaded<CEkCompoundCaptionAssetPackage>(
        root, T::CompoundCaption,
        json(T::CompoundCaption,
             "\"frameBounding\": \"a:b:c:d\", \"captions\": [{\"captionStyleFileBaseName\": "
             "\"first\", \"placeholderText\": \"One\", \"renderOrder\": 3}, "
             "{\"placeholderText\": \"Two\"}]"),
        {}, &result);
    EXPECT_EQ(result, R::BadMetadata);
    ASSERT_EQ(compound->captionCount(), 1);
    EXPECT_EQ(EkU8(compound->placeholderText(0)), "One");
    EXPECT_EQ(compound->renderOrder(0), 3);
    // Indices outside the list are answered with 0 or an empty string, on the negative side as
    // well as at the count itself.
    EXPECT_EQ(compound->renderOrder(-1), 0);
    EXPECT_EQ(EkU8(compound->placeholderText(1)), "");
    EXPECT_EQ(EkU8(compound->frameBounding()), "a:b:c:d");

    // The empty string and the number 5 are skipped, so four entries leave "blur" and "glow".
    // Filter indices therefore count the kept names, not positions in the JSON array.
    const auto transition = loaded<CEkVideoTransitionAssetPackage>(
        root, T::VideoTransition,
        json(T::VideoTransition, "\"is3D\": true, \"filters\": [\"blur\", \"\", 5, \"glow\"]"));
    EXPECT_TRUE(transition->is3D());
    EXPECT_FALSE(transition->noBackground());
    EXPECT_EQ(transition->filterCount(), 2);

    // A null value counts as false, the same as a missing flag.
    const auto sticker = loaded<CEkAnimatedStickerAssetPackage>(
        root, T::AnimatedSticker, json(T::AnimatedSticker, "\"isCustom\": null"));
    EXPECT_FALSE(sticker->isCustom());
    EXPECT_TRUE(loaded<CEkAnimatedStickerAssetPackage>(root, T::AnimatedSticker,
                                                       json(T::AnimatedSticker, "\"isCustom\": true"))
                    ->isCustom());

    // The key "x" is only filler; with no fontSize in the metadata the size falls back to 72.
    EXPECT_FLOAT_EQ(loaded<CEkCaptionRendererAssetPackage>(root, T::CaptionRenderer,
                                                           json(T::CaptionRenderer, "\"x\": 0"))
                        ->fontSize(),
                    72.0f);
    // The height is the font size as a whole number, so 48.4 gives 48.
    EXPECT_EQ(loaded<CEkCaptionRendererAssetPackage>(root, T::CaptionRenderer,
                                                     json(T::CaptionRenderer, "\"fontSize\": 48.4"))
                  ->referenceFontHeight(),
              48);
    EXPECT_TRUE(loaded<CEkCaptureSceneAssetPackage>(root, T::CaptureScene,
                                                    json(T::CaptureScene, "\"useKeyer\": true"))
                    ->useKeyer());

    // A preset that names one value keeps defaults for the others: whitening is 0.25 as written,
    // while amplitude stays 0.5 and the default beauty flag stays true. An empty shape preset
    // object counts as no preset and yields null.
    const auto scene = loaded<CEkARSceneAssetPackage>(
        root, T::ARScene,
        json(T::ARScene, "\"prompt\": \"Smile\", \"beautyPreset\": {\"whitening\": 0.25}, "
                         "\"shapeBeautificationPreset\": {}"));
    EXPECT_EQ(EkU8(scene->prompt()), "Smile");
    ASSERT_NE(scene->beautyPreset(), nullptr);
    EXPECT_FLOAT_EQ(scene->beautyPreset()->whitening, 0.25f);
    EXPECT_FLOAT_EQ(scene->beautyPreset()->amplitude, 0.5f);
    EXPECT_TRUE(scene->beautyPreset()->defaultBeautyEnabled);
    EXPECT_EQ(scene->shapePreset(), nullptr);

    // The metadata holds a bare file name; the full path is built on the package directory, which
    // loaded() has set.
    const auto material = loaded<CEkAvatarMaterialAssetPackage>(
        root, T::AvatarMaterial, json(T::AvatarMaterial, "\"materialInfo\": \"skin.json\""));
    EXPECT_EQ(EkU8(material->materialFilePath()), root + "/" + EkTestPackageId(7) + "/skin.json");
}

TEST(EkAssetPackageVariants, DescriptionFilesFollowTheResolvedRatio)
{
    const std::string root = EkFreshTestFolder();
    const std::string folder = root + "/" + EkTestPackageId(7);
    struct SCase {
        const char* ratios;
        int32_t requested;
        const char* file;
    };
    // A request is first matched to a ratio the package lists, and the file follows from the
    // match. Asking for 1v1 (2) from "16v9|9v16" gives the 9v16 file, not the plain one. A list
    // with no known ratio always uses fx.xml, even when 9v16 is asked for and fx9v16.xml is wanted
    // by name. The value 3 sets two bits at once and still ends at a single file.
    const SCase cases[] = {
        {"16v9|9v16", 2, "fx9v16.xml"}, {"16v9|21v9", 32, "fx.xml"},
        {"nothing", 4, "fx.xml"},       {"16v9", 3, "fx.xml"},
        {"16v9|9v16", 4, "fx9v16.xml"},
    };
    for (const SCase& c : cases) {
        const auto fx = loaded<CEkVideoFxAssetPackage>(root, T::VideoFx,
                                                       json(T::VideoFx, "", c.ratios));
        EXPECT_EQ(EkU8(fx->descriptionFilePath(uint32_t(c.requested))), folder + "/" + c.file)
            << c.ratios << " asked " << c.requested;
    }

    // Only "blur" is listed as a filter, so index 1 is past the end although three description
    // files were written.
    const auto transition = loaded<CEkVideoTransitionAssetPackage>(
        root, T::VideoTransition, json(T::VideoTransition, "\"filters\": [\"blur\"]"),
        {"wipemask", "blur", "transition3d"});
    EXPECT_EQ(EkU8(transition->filterDescriptionFilePath(0, 4)), folder + "/blur9v16.xml");
    EXPECT_EQ(EkU8(transition->filterDescriptionFilePath(1, 4)), "");
    EXPECT_EQ(EkU8(transition->filterDescriptionFilePath(-1, 4)), "");
    EXPECT_EQ(EkU8(transition->wipeMaskFilePath(1)), folder + "/wipemask.xml");
    EXPECT_EQ(EkU8(transition->transition3dFilePath(4)), folder + "/transition3d9v16.xml");
    EXPECT_EQ(EkU8(transition->wipeOverlayFilePath(1)), ""); // no such file
    // The file is added after the load, so finding it next shows that the path is looked up on
    // request. The explicit length of 8 matters: without it the string would end at the zero byte
    // and the file would hold just "over".
    EkWriteWhole(folder + "/wipeoverlay9v16.xml", std::string("over\0lay", 8));
    EXPECT_EQ(EkU8(transition->wipeOverlayFilePath(4)), folder + "/wipeoverlay9v16.xml");
    EXPECT_EQ(EkU8(transition->wipeOverlayDescription(4)), "over"); // up to the zero byte

    // Contents: per ratio, empty when unreadable; in/out by type only.
    const auto style = loaded<CEkCaptionStyleAssetPackage>(
        root, T::CaptionStyle, EkMetadataText(T::CaptionStyle, EkTestPackageId(7)), {"style"});
    EXPECT_EQ(EkU8(style->styleDescription(4)), "style 9:16");
    // A request for 1v1 resolves to 9v16 here too, so contents and file paths follow the same
    // matching.
    EXPECT_EQ(EkU8(style->styleDescription(2)), "style 9:16");
    EXPECT_EQ(EkU8(style->styleDescription(1)), "style 16:9");
    // All three animation files are present for every type, so the text that comes back shows
    // which file the type selects.
    const std::pair<int, const char*> animations[] = {
        {T::CaptionInAnimation, "in-animation 16:9"},
        {T::CaptionOutAnimation, "out-animation 16:9"},
        {T::AnimatedStickerInAnimation, "in-animation 16:9"},
        {T::AnimatedStickerOutAnimation, "out-animation 16:9"},
        {T::CaptionAnimation, "animation 16:9"},
    };
    for (const auto& [type, text] : animations) {
        const auto package = loaded<CEkAssetPackage>(root, type, json(type, ""),
                                                     {"animation", "in-animation", "out-animation"});
        // The two animation interfaces are separate, so the base pointer is tried against both.
        // One must match before the description is read, because the fallback branch dereferences
        // sticker without a further check.
        const auto* caption = dynamic_cast<IEkCaptionAnimationAssetPackage*>(package.get());
        const auto* sticker = dynamic_cast<IEkStickerAnimationAssetPackage*>(package.get());
        ASSERT_TRUE(caption || sticker) << type;
        const CEkString contents =
            caption ? caption->animationDescription(1) : sticker->animationDescription(1);
        EXPECT_EQ(EkU8(contents), text) << type;
    }
    // The package still loads without its context file; the gap shows only as an empty
    // description.
    const auto context = loaded<CEkCaptionContextAssetPackage>(
        root, T::CaptionContext, json(T::CaptionContext, ""), {"style"});
    EXPECT_EQ(EkU8(context->contextDescription(1)), ""); // no context file

    // Style file names follow the caption list, so index 1 gives an empty path when there is one
    // caption.
    const auto compound = loaded<CEkCompoundCaptionAssetPackage>(
        root, T::CompoundCaption, json(T::CompoundCaption, ""), {"caption0"});
    EXPECT_EQ(EkU8(compound->captionStyleFilePath(0, 4)), folder + "/caption09v16.xml");
    EXPECT_EQ(EkU8(compound->captionStyleFilePath(1, 4)), "");
}
