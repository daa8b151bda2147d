#pragma once

#include "engine/project/EkAssetPackages.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Installed packages over folders a test writes. A file of an aspect-ratio
// variant carries the ratio's token ("fx9v16.xml"); a ratio without its own
// file uses the plain one.
class EkTestPackage {
public:
    EkTestPackage(std::filesystem::path folder, int32_t status)
        : m_folder(std::move(folder)), m_status(status)
    {
        std::filesystem::create_directories(m_folder);
    }

    // Writes the file of the variant (empty token for the plain file).
    void write(const std::string& stem, const std::string& token, const std::string& text) const
    {
        std::ofstream(m_folder / (stem + token + ".xml")) << text;
    }
    CEkString variantPath(const std::string& stem, uint32_t aspectFlag) const
    {
        const CEkString plain((m_folder / (stem + ".xml")).string().c_str());
        const CEkString variant = EkAppendAspectRatioSuffix(plain, indexOf(aspectFlag));
        return std::filesystem::exists(variant.toUtf8().constData()) ? variant : plain;
    }
    CEkString variantText(const std::string& stem, uint32_t aspectFlag) const
    {
        std::ifstream file(variantPath(stem, aspectFlag).toUtf8().constData());
        return CEkString(std::string(std::istreambuf_iterator<char>(file), {}).c_str());
    }

    int32_t status() const { return m_status; }
    CEkString folder() const { return CEkString(m_folder.string().c_str()); }

private:
    static int indexOf(uint32_t flag)
    {
        int index = 0;
        while (flag > 1) {
            flag >>= 1;
            ++index;
        }
        return index;
    }

    std::filesystem::path m_folder;
    int32_t m_status;
};

class EkTestVideoFxPackage : public IEkVideoFxAssetPackage {
public:
    EkTestVideoFxPackage(std::filesystem::path folder, int32_t status, std::string innerFx,
                         bool noBackground)
        : files(std::move(folder), status), m_innerFx(std::move(innerFx)),
          m_noBackground(noBackground)
    {
    }

    int32_t status() const override { return files.status(); }
    CEkString directory() const override { return files.folder(); }
    CEkString descriptionFilePath(uint32_t aspectFlag) const override
    {
        return files.variantPath("fx", aspectFlag);
    }
    bool noBackground() const override { return m_noBackground; }
    CEkString innerFxName() const override { return CEkString(m_innerFx.c_str()); }

    EkTestPackage files;

private:
    std::string m_innerFx;
    bool m_noBackground;
};

// A 3D transition ("transition3d.xml") or a wipe ("mask.xml" and "overlay.xml"),
// with storyboard filters "filter0.xml", "filter1.xml", ...
class EkTestVideoTransitionPackage : public IEkVideoTransitionAssetPackage {
public:
    EkTestVideoTransitionPackage(std::filesystem::path folder, int32_t status, bool is3D,
                                 bool noBackground, int filterCount)
        : files(std::move(folder), status), m_is3D(is3D), m_noBackground(noBackground),
          m_filterCount(filterCount)
    {
    }

    int32_t status() const override { return files.status(); }
    CEkString directory() const override { return files.folder(); }
    bool is3D() const override { return m_is3D; }
    bool noBackground() const override { return m_noBackground; }
    CEkString transition3dFilePath(uint32_t flag) const override
    {
        return files.variantPath("transition3d", flag);
    }
    CEkString wipeMaskFilePath(uint32_t flag) const override
    {
        return files.variantPath("mask", flag);
    }
    CEkString wipeOverlayFilePath(uint32_t flag) const override
    {
        return files.variantPath("overlay", flag);
    }
    int filterCount() const override { return m_filterCount; }
    CEkString filterDescriptionFilePath(int index, uint32_t flag) const override
    {
        return files.variantPath("filter" + std::to_string(index), flag);
    }

    EkTestPackage files;

private:
    bool m_is3D;
    bool m_noBackground;
    int m_filterCount;
};
