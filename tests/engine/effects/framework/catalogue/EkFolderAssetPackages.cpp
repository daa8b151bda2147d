/*
 * Serves package lookups from a folder tree on disk, so a test can install a package and have the
 * engine interface find it. Installing writes an XML file named after the aspect-ratio flag, and
 * the lookups rebuild the same path from kind, id and flag. The kind strings in the overrides must
 * therefore match those passed to install.
 */
#include "tests/engine/effects/framework/catalogue/EkFolderAssetPackages.h"

#include <filesystem>
#include <fstream>

// Installing "videofx", "a", flag 4 writes "<root>/videofx/a/4.xml". Another flag for the same id
// adds a file beside it, while the same flag overwrites it.
std::string CEkFolderAssetPackages::install(const std::string& kind, const std::string& id,
                                            uint32_t aspectFlag, const std::string& effectName)
{
    const std::string folder = packageFolder(kind, CEkString(id.c_str()));
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/" + std::to_string(aspectFlag) + ".xml";
    std::ofstream(file) << "<package/>\n";
    // Without this file getVideoFxDescription reports the package as absent, whatever XML files it
    // has.
    if (!effectName.empty())
        std::ofstream(folder + "/effect") << effectName;
    return file;
}

std::string CEkFolderAssetPackages::packageFolder(const std::string& kind,
                                                  const CEkString& id) const
{
    return m_root + "/" + kind + "/" + id.toUtf8().constData();
}

CEkString CEkFolderAssetPackages::fileOf(const std::string& kind, const CEkString& id,
                                         uint32_t aspectFlag) const
{
    const std::string file = packageFolder(kind, id) + "/" + std::to_string(aspectFlag) + ".xml";
    // A package that lacks a file for this flag gives an empty string; there is no fallback to
    // another flag.
    return std::filesystem::exists(file) ? CEkString(file.c_str()) : CEkString();
}

CEkString CEkFolderAssetPackages::getARSceneDescriptionPath(const CEkString& id,
                                                            uint32_t aspectFlag)
{
    return fileOf("arscene", id, aspectFlag);
}

CEkString CEkFolderAssetPackages::getAvatarModelDescriptionPath(const CEkString& id,
                                                                uint32_t aspectFlag)
{
    return fileOf("avatarmodel", id, aspectFlag);
}

CEkString CEkFolderAssetPackages::getAvatarMaterialDescriptionPath(const CEkString& id,
                                                                   uint32_t aspectFlag)
{
    return fileOf("avatarmaterial", id, aspectFlag);
}

CEkString CEkFolderAssetPackages::getMakeupDescriptionPath(const CEkString& id, uint32_t aspectFlag)
{
    return fileOf("makeup", id, aspectFlag);
}

bool CEkFolderAssetPackages::getVideoFxDescription(const CEkString& id, uint32_t aspectFlag,
                                                   CEkString* path, CEkString* effectName)
{
    std::ifstream effect(packageFolder("videofx", id) + "/effect");
    if (!effect)
        return false;
    std::string name;
    std::getline(effect, name);
    *effectName = CEkString(name.c_str());
    *path = fileOf("videofx", id, aspectFlag);
    // When only the flag's file is missing, the result is false but effectName has already been
    // set.
    return !path->isEmpty();
}
