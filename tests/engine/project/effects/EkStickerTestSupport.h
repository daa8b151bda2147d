/*
 * Gives sticker tests a project timeline on which stickers can be placed from packages that the
 * test itself writes to disk. A test registers a package by id, adds a sticker with that id
 * through the video track, and reads the resulting description back from the sticker's effect
 * instance. The project state finds packages and the storyboard effect through raw pointers, while
 * the fixture owns the objects behind them. The folder given to a package and the package root
 * given to the project state must therefore agree, and the base fixture must be set up before this
 * one registers anything.
 */
#pragma once

#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"
#include "tests/engine/project/EkProjTestPackages.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkTestFolders.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The "Storyboard" effect as stickers use it.
class EkStickerStoryboardDesc : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Storyboard"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override
    {
        addParam("Description String", SEkFxParamDef::forString(110, 0, CEkString()));
        addParam("Resource Dir", SEkFxParamDef::forString(120, 0, CEkString()));
        static const char* const fillModes[][2] = {
            {"Pan And Scan", "Pan And Scan"}, {"Letter Box", "Letter Box"}, {"Stretch", "Stretch"}};
        // The 3 is the number of entries, so valid indices run from 0 to 2. It has to match the
        // rows of the table above and the menu inserted below under the same name, so a new fill
        // mode means changing all of them together.
        addParam("Fill Mode", SEkFxParamDef::forMenu(200, 0, 3));
        insertMenu(CEkByteArray("Fill Mode"), CEkString("Fill Mode"), 200, fillModes, {0, 3});
        addParam("Track Opacity", SEkFxParamDef::forFloat(450, 1, 0, 1));
        addParam("Is Animated Sticker", SEkFxParamDef::forBool(1100, false));
        // Scales start at 1 and rotation and translation at 0. The range reaches below zero, so a
        // negative scale passes the definition's clamping.
        addParam("Sticker Scale", SEkFxParamDef::forFloat(1110, 1, -1000, 1000));
        addParam("Panoramic Sticker Scale", SEkFxParamDef::forFloat(1111, 1, -1000, 1000));
        addParam("Sticker RotZ", SEkFxParamDef::forFloat(1120, 0, -3600000, 3600000));
        addParam("Panoramic Sticker Rotation", SEkFxParamDef::forFloat(1121, 0, -3600000, 3600000));
        addParam("Sticker TransX", SEkFxParamDef::forFloat(1130, 0, -100000, 100000));
        addParam("Sticker TransY", SEkFxParamDef::forFloat(1140, 0, -100000, 100000));
        addParam("Sticker Flip Hoz", SEkFxParamDef::forBool(1150, false));
        addParam("Sticker Flip Ver", SEkFxParamDef::forBool(1160, false));
        // The period starts at 1000 while the in and out durations start at 0, so a sticker whose
        // parameters are untouched has a period but no in or out time.
        addParam("Sticker Anim Period", SEkFxParamDef::forInt(1170, 1000, 0, 3600000));
        addParam("Sticker In Duration", SEkFxParamDef::forInt(1180, 0, 0, 3600000));
        addParam("Sticker Out Duration", SEkFxParamDef::forInt(1190, 0, 0, 3600000));
        addParam("Is Panoramic Animated Sticker", SEkFxParamDef::forBool(1200, false));
        addParam("Sticker Original Content Width", SEkFxParamDef::forFloat(1210, 0, 0, 8192));
        addParam("Sticker Original Content Height", SEkFxParamDef::forFloat(1220, 0, 0, 8192));
        addParam("Ext Image1", SEkFxParamDef::forString(1230, 0, CEkString()));
    }
};

// A sticker package: "sticker.xml" and what else the test writes into its folder.
class EkTestStickerPackage : public IEkAnimatedStickerAssetPackage {
public:
    EkTestStickerPackage(std::filesystem::path folder, int32_t status)
        : files(std::move(folder), status)
    {
    }
    int32_t status() const override { return files.status(); }
    CEkString directory() const override { return files.folder(); }
    CEkString stickerDescription(uint32_t flag) const override
    {
        return files.variantText("sticker", flag);
    }
    // Public so that the fixture can write the description into the folder after the package is
    // built.
    EkTestPackage files;
};

// A period, in or out animation: "animation.xml", "in-animation.xml" or
// "out-animation.xml" authored for a duration.
class EkTestStickerAnimationPackage : public IEkStickerAnimationAssetPackage {
public:
    // The stem names the description this package reads, which lets one class serve the period, in
    // and out animations. The duration is handed back exactly as given and is not checked against
    // the key times in the description.
    EkTestStickerAnimationPackage(std::filesystem::path folder, int32_t status, std::string stem,
                                  int32_t duration)
        : files(std::move(folder), status), m_stem(std::move(stem)), m_duration(duration)
    {
    }
    int32_t status() const override { return files.status(); }
    CEkString directory() const override { return files.folder(); }
    CEkString animationDescription(uint32_t flag) const override
    {
        return files.variantText(m_stem, flag);
    }
    int32_t duration() const override { return m_duration; }
    EkTestPackage files;

private:
    std::string m_stem;
    int32_t m_duration;
};

// A sticker description of the scene with the sticker's attributes; the
// body goes inside the storyboard element.
inline std::string EkStickerDescription(const std::string& attributes, const std::string& body)
{
    // Attributes and body are pasted in unescaped, so the caller passes well-formed XML pieces.
    // For example, a="1" and <b/> give <storyboard a="1"><b/></storyboard> after the declaration.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard " + attributes + ">" + body +
           "</storyboard>\n";
}

// A 1280 x 720 timeline with one 10 s clip and sticker packages written
// into the test's folder.
class EkStickerFixture : public EkProjTimelineFixture {
protected:
    // One second in timeline units: the 10 s clip is 10 * S, or 10000000. The in point and
    // duration given to addSticker use the same unit.
    static constexpr int64_t S = 1000000;

    void SetUp() override
    {
        // The base fixture comes first because the steps below use the engine, context and video
        // track it provides.
        EkProjTimelineFixture::SetUp();
        storyboard.init(effects.engine);
        // The context gets the address of a member, so the description lives as long as the
        // fixture object and needs no release.
        context.videoFx["Storyboard"] = &storyboard;
        folder = EkFreshTestFolder();
        // This must name the same directory that packageFolder builds on, or files written for a
        // package would lie outside the root the project uses.
        context.packageRoot = CEkString((folder + "/packages").c_str());
        appendClips(videoTrack, {10 * S});
    }
    void TearDown() override
    {
        // Each accepted sticker left one reference with the test. They are given back before the
        // base fixture takes down the timeline the stickers belong to.
        for (CEkProjTrackAnimatedSticker* sticker : m_stickers)
            sticker->release();
        EkProjTimelineFixture::TearDown();
    }

    std::filesystem::path packageFolder(const std::string& id) const
    {
        return std::filesystem::path(folder) / "packages" / id;
    }
    EkTestStickerPackage* addStickerPackage(const std::string& id, const std::string& description,
                                            int32_t status = 2)
    {
        // The description is written before the package is registered, so a sticker added
        // afterwards finds its text in place.
        auto package = std::make_unique<EkTestStickerPackage>(packageFolder(id), status);
        package->files.write("sticker", "", description);
        // The raw pointer has to be taken before the move in the next statement, which leaves the
        // local pointer null. Growth of the vector moves the owners and not the packages, so
        // registered and returned pointers stay valid until the fixture is destroyed.
        context.stickerPackages[id] = package.get();
        m_stickerPackages.push_back(std::move(package));
        return m_stickerPackages.back().get();
    }
    // Kind 16 period, 17 in, 18 out.
    void addAnimationPackage(const std::string& id, int32_t kind, const std::string& fragment,
                             int32_t duration, int32_t status = 2)
    {
        // Any kind other than 16 or 17 falls through to the out animation, so a mistyped kind is
        // not reported here.
        const std::string stem = kind == 16   ? "animation"
                                 : kind == 17 ? "in-animation"
                                              : "out-animation";
        auto package = std::make_unique<EkTestStickerAnimationPackage>(packageFolder(id), status,
                                                                       stem, duration);
        package->files.write(stem, "", fragment);
        // The kind is part of the key, so the same id can be registered once as a period animation
        // and again as an in or out animation.
        context.stickerAnimationPackages[kind][id] = package.get();
        m_animationPackages.push_back(std::move(package));
    }
    // A sticker over [in, in + duration), kept for the test; null when refused.
    CEkProjTrackAnimatedSticker* addSticker(const std::string& id, int64_t in, int64_t duration,
                                            bool panoramic = false, bool custom = false,
                                            const std::string& image = "")
    {
        // Starting from null makes a refused call return null. Only accepted stickers are queued
        // for release in TearDown, so the caller must not release the result itself. An in point
        // of 2 * S with a duration of 3 * S covers 2 s up to, but not including, 5 s.
        CEkProjTrackAnimatedSticker* sticker = nullptr;
        if (videoTrack->addAnimatedSticker(in, duration, CEkString(id.c_str()), panoramic, custom,
                                           CEkString(image.c_str()), &sticker))
            m_stickers.push_back(sticker);
        return sticker;
    }

    EkStickerStoryboardDesc storyboard;
    std::string folder;

private:
    std::vector<CEkProjTrackAnimatedSticker*> m_stickers;
    std::vector<std::unique_ptr<EkTestStickerPackage>> m_stickerPackages;
    std::vector<std::unique_ptr<EkTestStickerAnimationPackage>> m_animationPackages;
};

// The description a sticker's instance renders.
inline CEkString EkStickerDescriptionOf(const CEkProjTrackAnimatedSticker* sticker)
{
    // The sticker must not be null, so check the result of addSticker before calling this.
    return sticker->getInstance()->getStringVal("Description String");
}
