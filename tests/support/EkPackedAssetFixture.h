#pragma once

// An asset package packed as the material centre delivers it: a ZIP of the
// id folder behind a v1 header. Tests and benchmarks share it.

#include "engine/core/text/EkString.h"
#include "engine/io/resources/EkPackedAssetFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// Writes the files (name to contents) into the package's id folder under
// folder, packs them for the asset type and returns the path of
// "<id>.<extension>", or an empty path when packing fails (which installs
// nothing).
inline std::string EkMakePackedAssetPackage(const std::string& folder,
                                            const std::string& packageId,
                                            const std::string& extension, uint32_t assetType,
                                            const std::map<std::string, std::string>& files)
{
    const std::string tree = folder + "/tree-" + extension;
    std::filesystem::create_directories(tree + "/" + packageId);
    for (const auto& [name, contents] : files)
        std::ofstream(tree + "/" + packageId + "/" + name) << contents;
    const std::string zip = tree + "/package.zip";
    std::filesystem::remove(zip);
    const std::string command = "cd '" + tree + "' && zip -qr package.zip " + packageId;
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string package = folder + "/" + packageId + "." + extension;
    SEkPackedAssetHeader header;
    header.payloadOffset = 32;
    header.assetType = assetType;
    const bool written =
        EkWritePackedAssetFile(CEkString::fromUtf8(zip.data(), int(zip.size())),
                               CEkString::fromUtf8(package.data(), int(package.size())),
                               header) == 0;
    return written ? package : std::string();
}

// The common "info.json" of a package, with extra JSON members.
inline std::string EkPackageInfoJson(const std::string& packageId, const std::string& extra = {})
{
    return "{\"uuid\": \"" + packageId +
           "\", \"minSdkVersion\": \"3.0.0\", \"version\": 1, "
           "\"supportedAspectRatio\": \"16v9|9v16\"" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

// An animated sticker package (asset type 3) of one 200 x 200 sticker of a
// second's loop, for both aspect ratios.
inline std::string EkMakeAnimatedStickerPackage(const std::string& folder,
                                                const std::string& packageId)
{
    const std::string description =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
        "sceneHeight=\"720\" stickerWidth=\"200\" stickerHeight=\"200\" "
        "stickerDuration=\"1000\"></storyboard>\n";
    return EkMakePackedAssetPackage(folder, packageId, "animatedsticker", 3,
                                    {{"info.json", EkPackageInfoJson(packageId)},
                                     {"sticker.xml", description},
                                     {"sticker9v16.xml", description}});
}

// A wipe transition package (asset type 1) with nothing but its metadata.
inline std::string EkMakeVideoTransitionPackage(const std::string& folder,
                                                const std::string& packageId)
{
    return EkMakePackedAssetPackage(folder, packageId, "videotransition", 1,
                                    {{"info.json", EkPackageInfoJson(packageId)}});
}

// A sticker animation package of a second: the loop (asset type 16), in
// (17) or out (18) animation, for both aspect ratios.
inline std::string EkMakeStickerAnimationPackage(const std::string& folder,
                                                 const std::string& packageId, uint32_t assetType)
{
    const std::string stem = assetType == 16   ? "animation"
                             : assetType == 17 ? "in-animation"
                                               : "out-animation";
    const std::string fragment =
        "<track source=\"" + stem + ".png\"><key time=\"0\"/><key time=\"1000\"/></track>\n";
    const std::string extension = assetType == 16   ? "animatedstickeranimation"
                                  : assetType == 17 ? "animatedstickerinanimation"
                                                    : "animatedstickeroutanimation";
    return EkMakePackedAssetPackage(
        folder, packageId, extension, assetType,
        {{"info.json", EkPackageInfoJson(packageId, "\"refDuration\": 1000")},
         {stem + ".xml", fragment},
         {stem + "9v16.xml", fragment}});
}

// A caption style of one white text track at the place (posX, posY
// attributes) in a 1280 x 720 scene.
inline std::string EkCaptionStyleAt(const std::string& place)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
           "sceneHeight=\"720\">\n <textTrack clipStart=\"0\" clipDuration=\"4000\" "
           "fontFamily=\"DejaVu Sans\" height=\"40\" color=\"1,1,1,1\" source=\"style\" " +
           place + "/>\n</storyboard>\n";
}

// A compound caption package (asset type 7) of a title 80 scene units
// above the middle and a subtitle 80 below, for both aspect ratios.
inline std::string EkMakeCompoundCaptionPackage(const std::string& folder,
                                                const std::string& packageId)
{
    const std::string title = EkCaptionStyleAt("posX=\"0\" posY=\"80\"");
    const std::string subtitle = EkCaptionStyleAt("posX=\"0\" posY=\"-80\"");
    return EkMakePackedAssetPackage(
        folder, packageId, "compoundcaption", 7,
        {{"info.json",
          EkPackageInfoJson(packageId,
                            "\"captions\": [{\"captionStyleFileBaseName\": \"title\", "
                            "\"placeholderText\": \"Title\"}, {\"captionStyleFileBaseName\": "
                            "\"subtitle\", \"placeholderText\": \"Subtitle\"}]")},
         {"title.xml", title},
         {"title9v16.xml", title},
         {"subtitle.xml", subtitle},
         {"subtitle9v16.xml", subtitle}});
}

// A compound caption package (asset type 7) of one text item per
// placeholder, stacked 80 scene units apart from 80 above the middle down,
// for both aspect ratios.
inline std::string EkMakeCompoundCaptionPackageOf(const std::string& folder,
                                                  const std::string& packageId,
                                                  const std::vector<std::string>& placeholders)
{
    std::map<std::string, std::string> files;
    std::string captions;
    for (size_t i = 0; i < placeholders.size(); ++i) {
        const std::string name = "item" + std::to_string(i);
        const std::string style =
            EkCaptionStyleAt("posX=\"0\" posY=\"" + std::to_string(80 - 80 * int(i)) + "\"");
        files[name + ".xml"] = style;
        files[name + "9v16.xml"] = style;
        captions += std::string(i ? ", " : "") + "{\"captionStyleFileBaseName\": \"" + name +
                    "\", \"placeholderText\": \"" + placeholders[i] + "\"}";
    }
    files["info.json"] = EkPackageInfoJson(packageId, "\"captions\": [" + captions + "]");
    return EkMakePackedAssetPackage(folder, packageId, "compoundcaption", 7, files);
}

// A caption style package (asset type 2) of yellow DejaVu Serif text, for
// both aspect ratios.
inline std::string EkMakeCaptionStylePackage(const std::string& folder,
                                             const std::string& packageId)
{
    const std::string style =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
        "sceneHeight=\"720\">\n <textTrack clipStart=\"0\" clipDuration=\"4000\" "
        "fontFamily=\"DejaVu Serif\" height=\"40\" color=\"1,1,0,1\" source=\"style\" "
        "posX=\"0\" posY=\"0\"/>\n</storyboard>\n";
    return EkMakePackedAssetPackage(folder, packageId, "captionstyle", 2,
                                    {{"info.xml", "<captionStyleInfo uuid=\"" + packageId +
                                                      "\" minSdkVersion=\"3.0.0\" version=\"1\" "
                                                      "supportedAspectRatio=\"16v9|9v16\"/>"},
                                     {"style.xml", style},
                                     {"style9v16.xml", style}});
}
