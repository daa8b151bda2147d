#pragma once

#include "engine/project/EkAssetPackages.h"

#include <string>

// Installed packages as folders a test writes under a root of its own:
// "<kind>/<id>/<flag>.xml" is the package's file for an aspect-ratio flag,
// and a video effect package names its effect in "<id>/effect".
class CEkFolderAssetPackages : public IEkAssetPackageManager {
public:
    explicit CEkFolderAssetPackages(std::string root) : m_root(std::move(root)) {}

    // Installs a package with a file for the flag and answers the file's path.
    std::string install(const std::string& kind, const std::string& id, uint32_t aspectFlag,
                        const std::string& effectName = std::string());

    CEkString getARSceneDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    CEkString getAvatarModelDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    CEkString getAvatarMaterialDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    CEkString getMakeupDescriptionPath(const CEkString& id, uint32_t aspectFlag) override;
    bool getVideoFxDescription(const CEkString& id, uint32_t aspectFlag, CEkString* path,
                               CEkString* effectName) override;

private:
    std::string packageFolder(const std::string& kind, const CEkString& id) const;
    CEkString fileOf(const std::string& kind, const CEkString& id, uint32_t aspectFlag) const;

    std::string m_root;
};
