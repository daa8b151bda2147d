#pragma once

// An installed theme package read with the effect registry of a real
// streaming context: the package folder is written here, archived, packed
// and installed through the context's own package manager.

#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/assets/packages/EkThemeAssetPackage.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "tests/engine/assets/EkAssetTestSupport.h"

#include <map>
#include <memory>

class EkThemeTestBase : public EkAssetTestBase {
protected:
    void SetUp() override
    {
        EkAssetTestBase::SetUp();
        EkRegisterBuiltinEffectsOnce();
        context = std::make_unique<CEkStreamingContextPrivate>(0);
    }
    void TearDown() override { context.reset(); }

    CEkAssetPackageManager* manager() { return context->getAssetPackageManager(); }

    // Installs a theme whose folder holds theme.xml (opened by the "theme"
    // element's metadata attributes, then body) and the other files given.
    CEkThemeAssetPackage* installTheme(int number, const std::string& body,
                                       const std::map<std::string, std::string>& files = {},
                                       const std::string& ratios = "16v9|9v16")
    {
        const std::string id = EkTestPackageId(number);
        const std::string work = folder + "/src/" + id + "-tree";
        std::string metadata = EkMetadataText(EkAssetPackageType::Theme, id, 1, ratios);
        metadata.replace(metadata.size() - 2, 2, ">" + body + "</theme>");
        EkWriteWhole(work + "/" + id + "/theme.xml", metadata);
        for (const auto& file : files)
            EkWriteWhole(work + "/" + id + "/" + file.first, file.second);
        const std::string zip = folder + "/src/" + id + ".zip";
        EkZipFolder(work, id, zip);
        const std::string package = folder + "/src/" + id + ".pkg";
        EkPackZip(zip, package, EkAssetPackageType::Theme, 2);
        EXPECT_EQ(manager()->installAssetPackage(EkStr(package), EkAssetPackageType::Theme, true),
                  EkAssetPackageResult::Ok);
        return manager()->getThemePackage(EkStr(id));
    }

    std::unique_ptr<CEkStreamingContextPrivate> context;
};

// A caption description whose text track shows the text.
inline std::string EkThemeCaptionStyle(const std::string& text)
{
    return "<storyboard><track><textTrack source=\"" + text + "\"/></track></storyboard>";
}
