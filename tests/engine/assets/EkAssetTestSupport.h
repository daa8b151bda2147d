#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/io/files/EkStandardLocations.h"
#include "engine/io/resources/EkPackedAssetFile.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkStringTestUtil.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

inline std::string EkReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void EkWriteWhole(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Runs a shell command and fails the test when it does not succeed.
inline std::string EkAssetRun(const std::string& command)
{
    int status = 0;
    const std::string output = EkReadCommandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// A distinct lower-case id per number.
inline std::string EkTestPackageId(int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08x-1234-4abc-8def-%012x", 0x5eed0000u + unsigned(number),
                  unsigned(number));
    return text;
}

// The metadata file name of a type and its contents with the common keys
// (plus extra JSON members, or XML attributes for the two XML types).
inline std::string EkMetadataFileName(int type)
{
    return type == EkAssetPackageType::CaptionStyle ? "info.xml"
           : type == EkAssetPackageType::Theme      ? "theme.xml"
                                                    : "info.json";
}

inline std::string EkMetadataText(int type, const std::string& id, int version = 1,
                                  const std::string& ratios = "16v9|9v16",
                                  const std::string& extra = "")
{
    const std::string attributes = "uuid=\"" + id + "\" minSdkVersion=\"3.0.0\" version=\"" +
                                   std::to_string(version) + "\" supportedAspectRatio=\"" +
                                   ratios + "\" " + extra;
    if (type == EkAssetPackageType::CaptionStyle)
        return "<captionStyleInfo " + attributes + "/>";
    if (type == EkAssetPackageType::Theme)
        return "<theme " + attributes + "/>";
    std::string json = "{\"uuid\": \"" + id +
                       "\", \"minSdkVersion\": \"3.0.0\", \"version\": " + std::to_string(version) +
                       ", \"supportedAspectRatio\": \"" + ratios + "\"";
    if (type == EkAssetPackageType::CompoundCaption && extra.find("captions") == std::string::npos)
        json += ", \"captions\": [{\"captionStyleFileBaseName\": \"caption0\"}]";
    return json + (extra.empty() ? "" : ", " + extra) + "}";
}

// Writes the package folder <root>/<name>: its metadata and, for each of
// the stems, a plain and a 9:16 description file naming themselves.
inline std::string EkWritePackageFolder(const std::string& root, const std::string& name, int type,
                                        const std::string& metadata,
                                        const std::vector<std::string>& stems = {"fx"})
{
    const std::string folder = root + "/" + name;
    EkWriteWhole(folder + "/" + EkMetadataFileName(type), metadata);
    for (const std::string& stem : stems) {
        EkWriteWhole(folder + "/" + stem + ".xml", stem + " 16:9");
        EkWriteWhole(folder + "/" + stem + "9v16.xml", stem + " 9:16");
    }
    return folder;
}

// Archives <root>/<top> with `zip -r` (folder entries included) into zipPath.
inline void EkZipFolder(const std::string& root, const std::string& top,
                        const std::string& zipPath)
{
    std::filesystem::remove(zipPath);
    EkAssetRun("cd '" + root + "' && zip -qr '" + zipPath + "' '" + top + "'");
}

// Archives the files below <root>/<top> with python3's zipfile, without
// folder entries.
inline void EkZipFilesOnly(const std::string& root, const std::string& top,
                           const std::string& zipPath)
{
    EkAssetRun(EkPythonCommand("import os, sys, zipfile\n"
                               "root, top, out = sys.argv[1:4]\n"
                               "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                               "    for base, dirs, files in os.walk(os.path.join(root, top)):\n"
                               "        for f in sorted(files):\n"
                               "            p = os.path.join(base, f)\n"
                               "            z.write(p, os.path.relpath(p, root))\n",
                               "'" + root + "' '" + top + "' '" + zipPath + "'"));
}

// Wraps a ZIP into a packed container (payload at offset 32).
inline void EkPackZip(const std::string& zipPath, const std::string& packagePath, int type,
                      uint32_t version)
{
    SEkPackedAssetHeader header;
    header.version = version;
    header.payloadOffset = 32;
    header.assetType = uint32_t(type);
    ASSERT_EQ(EkWritePackedAssetFile(EkStr(zipPath), EkStr(packagePath), header), 0);
}

// A fresh home and temporary folder per test, so that installed packages and
// work areas never meet another test's; the GUI application and its bridge
// deliver the manager's completions.
class EkAssetTestBase : public testing::Test {
protected:
    void SetUp() override
    {
        folder = EkFreshTestFolder();
        for (const char* sub : {"/home", "/tmp", "/src"})
            std::filesystem::create_directories(folder + sub);
        setenv("HOME", (folder + "/home").c_str(), 1);
        setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            unsetenv(name);
        EkEnsureGuiApplication();
        ASSERT_TRUE(EkEnsureQtEventHandler());
    }

    // Builds a package file "<src>/<id>.<ext>" of the type from a folder
    // written with the metadata; version 2 containers unless asked.
    // filesOnly: archived by python3 without folder entries.
    std::string makePackage(int type, const std::string& id, const std::string& metadata,
                            uint32_t containerVersion = 2,
                            const std::vector<std::string>& stems = {"fx"},
                            bool filesOnly = false)
    {
        const std::string work = folder + "/src/" + id + "-tree";
        std::filesystem::remove_all(work);
        EkWritePackageFolder(work, id, type, metadata, stems);
        const std::string zip = folder + "/src/" + id + ".zip";
        if (filesOnly)
            EkZipFilesOnly(work, id, zip);
        else
            EkZipFolder(work, id, zip);
        const std::string package = folder + "/src/" + id + ".pkg";
        EkPackZip(zip, package, type, containerVersion);
        return package;
    }

    // Runs the GUI thread's events until the condition holds (generous limit).
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return EkProcessEventsUntil(condition, 120000);
    }

    static std::string installRoot()
    {
        return EkU8(EkWritableLocation(EkAppDataLocation)) + "/.corvidsdk/assetpackage";
    }
    static std::string workRoot()
    {
        return EkU8(EkWritableLocation(EkTempLocation)) + "/.corvidsdk/tmpassetpackage/" +
               std::to_string(getpid());
    }

    std::string folder;
};
