#pragma once

#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTrackCaption.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/project/EkProjTestPackages.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestFolders.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The "Storyboard" effect as captions use it: its parameters with their
// engine ids, types, defaults and ranges.
class EkCaptionStoryboardDesc : public CEkAppFxDesc {
public:
    CEkByteArray getName() const override { return CEkByteArray("Storyboard"); }
    bool isVideoFx() const override { return true; }

protected:
    void defineParams() override
    {
        addParam("Description File", SEkFxParamDef::forString(100, 0, CEkString()));
        addParam("Description String", SEkFxParamDef::forString(110, 0, CEkString()));
        addParam("Resource Dir", SEkFxParamDef::forString(120, 0, CEkString()));
        static const char* const fillModes[][2] = {
            {"Pan And Scan", "Pan And Scan"}, {"Letter Box", "Letter Box"}, {"Stretch", "Stretch"}};
        addParam("Fill Mode", SEkFxParamDef::forMenu(200, 0, 3));
        insertMenu(CEkByteArray("Fill Mode"), CEkString("Fill Mode"), 200, fillModes, {0, 3});
        addParam("No Background", SEkFxParamDef::forBool(300, false));
        addParam("Stretch Time", SEkFxParamDef::forBool(400, false));
        addParam("Track Opacity", SEkFxParamDef::forFloat(450, 1, 0, 1));
        addParam("Is Caption", SEkFxParamDef::forBool(500, false));
        addParam("Is Modular Caption", SEkFxParamDef::forBool(510, false));
        addParam("Caption Anim Period", SEkFxParamDef::forInt(520, 600, 0, 3600000));
        addParam("Caption In Duration", SEkFxParamDef::forInt(530, 500, 0, 3600000));
        addParam("Caption Out Duration", SEkFxParamDef::forInt(540, 500, 0, 3600000));
        addParam("Enable Caption Scale Factor", SEkFxParamDef::forBool(620, false));
        addParam("Caption Scale Factor", SEkFxParamDef::forFloat(630, 1, 0, 16));
        addParam("Caption AnchorX", SEkFxParamDef::forFloat(710, 0, -100000, 100000));
        addParam("Caption AnchorY", SEkFxParamDef::forFloat(720, 0, -100000, 100000));
        addParam("Caption ScaleX", SEkFxParamDef::forFloat(730, 1, -1000, 1000));
        addParam("Caption ScaleY", SEkFxParamDef::forFloat(740, 1, -1000, 1000));
        addParam("Caption RotZ", SEkFxParamDef::forFloat(750, 0, -3600000, 3600000));
        addParam("Caption TransX", SEkFxParamDef::forFloat(800, 0, -100000, 100000));
        addParam("Caption TransY", SEkFxParamDef::forFloat(900, 0, -100000, 100000));
        addParam("Is Panoramic Caption", SEkFxParamDef::forBool(910, false));
        addParam("Caption Center Polar Angle", SEkFxParamDef::forFloat(920, 90, 0, 180));
        addParam("Caption Center Azimuth Angle", SEkFxParamDef::forFloat(930, 180, -180, 180));
        addParam("Caption Polar Angle Range", SEkFxParamDef::forFloat(940, 30, 0, 180));
        addParam("Caption Original Content Width", SEkFxParamDef::forFloat(950, 256, 0, 8192));
        addParam("Caption Original Content Height", SEkFxParamDef::forFloat(960, 256, 0, 8192));
        addParam("Panoramic Caption ScaleX", SEkFxParamDef::forFloat(970, 1, -1000, 1000));
        addParam("Panoramic Caption ScaleY", SEkFxParamDef::forFloat(980, 1, -1000, 1000));
        addParam("Panoramic Caption Rotation", SEkFxParamDef::forFloat(990, 0, -3600000, 3600000));
    }
};

// Caption packages over folders the test writes: "style.xml",
// "context.xml", "renderer.xml", "animation.xml", "in-animation.xml" or
// "out-animation.xml", with an aspect-ratio variant when written.
template <class Interface>
class EkTestCaptionPackage : public Interface {
public:
    EkTestCaptionPackage(std::filesystem::path folder, int32_t status, std::string stem,
                         int32_t number = 0)
        : files(std::move(folder), status), m_stem(std::move(stem)), m_number(number)
    {
    }
    int32_t status() const override { return files.status(); }
    CEkString directory() const override { return files.folder(); }
    CEkString text(uint32_t aspectFlag) const { return files.variantText(m_stem, aspectFlag); }
    int32_t number() const { return m_number; }

    EkTestPackage files;

private:
    std::string m_stem;
    int32_t m_number;
};

class EkTestCaptionStylePackage : public EkTestCaptionPackage<IEkCaptionStyleAssetPackage> {
public:
    using EkTestCaptionPackage::EkTestCaptionPackage;
    CEkString styleDescription(uint32_t flag) const override { return text(flag); }
};
class EkTestCaptionContextPackage : public EkTestCaptionPackage<IEkCaptionContextAssetPackage> {
public:
    using EkTestCaptionPackage::EkTestCaptionPackage;
    CEkString contextDescription(uint32_t flag) const override { return text(flag); }
};
class EkTestCaptionRendererPackage : public EkTestCaptionPackage<IEkCaptionRendererAssetPackage> {
public:
    using EkTestCaptionPackage::EkTestCaptionPackage;
    CEkString rendererDescription(uint32_t flag) const override { return text(flag); }
    int32_t referenceFontHeight() const override { return number(); }
};
class EkTestCaptionAnimationPackage : public EkTestCaptionPackage<IEkCaptionAnimationAssetPackage> {
public:
    using EkTestCaptionPackage::EkTestCaptionPackage;
    CEkString animationDescription(uint32_t flag) const override { return text(flag); }
    int32_t referenceDuration() const override { return number(); }
};

// An XML text as a tree: element names, attributes in name order, children
// and text that is not white space; comments and declarations left out.
// Read with the toolkit's own reader, apart from the engine's.
inline std::string EkXmlTree(const std::string& xml)
{
    QXmlStreamReader reader(QString::fromStdString(xml));
    std::ostringstream tree;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            std::map<std::string, std::string> attributes;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes[a.qualifiedName().toString().toStdString()] =
                    a.value().toString().toStdString();
            tree << std::string(size_t(depth) * 2, ' ') << reader.name().toString().toStdString();
            for (const auto& a : attributes)
                tree << " " << a.first << "=\"" << a.second << "\"";
            tree << "\n";
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                tree << std::string(size_t(depth) * 2, ' ') << "'"
                     << reader.text().toString().toStdString() << "'\n";
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        tree << "ERROR " << reader.errorString().toStdString() << "\n";
    return tree.str();
}
inline std::string EkXmlTree(const CEkString& xml)
{
    return EkXmlTree(std::string(xml.toUtf8().constData()));
}
inline std::string EkXmlTree(const char* xml)
{
    return EkXmlTree(std::string(xml));
}

inline std::string EkStd(const CEkString& text)
{
    return text.toUtf8().constData();
}

// The value of an attribute of the first element of the name; "<none>"
// when either is missing.
inline std::string EkXmlAttribute(const CEkString& xml, const std::string& element,
                                  const std::string& attribute)
{
    QXmlStreamReader reader(QString::fromStdString(EkStd(xml)));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name().toString().toStdString() == element) {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!attributes.hasAttribute(QString::fromStdString(attribute)))
                return "<none>";
            return attributes.value(QString::fromStdString(attribute)).toString().toStdString();
        }
    }
    return "<none>";
}

// A caption description of a 1280 x 720 scene with the text track's
// attributes; the body goes inside the text track.
inline std::string EkCaptionDescription(const std::string& textTrackAttributes,
                                        const std::string& body = "",
                                        const std::string& scene = "sceneWidth=\"1280\" "
                                                                   "sceneHeight=\"720\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard " + scene +
           ">\n <textTrack clipStart=\"0\" clipDuration=\"4000\" " + textTrackAttributes + ">" +
           body + "</textTrack>\n</storyboard>\n";
}

// A timeline of 1280 x 720 with one 10 s clip, whose "Storyboard" effect is
// the caption's, and packages written into the test's folder.
class EkCaptionFixture : public EkProjTimelineFixture {
protected:
    static constexpr int64_t S = 1000000;

    // Caption boxes are measured with text layouts.
    static void SetUpTestSuite() { EkEnsureGuiApplication(); }
    void SetUp() override
    {
        EkProjTimelineFixture::SetUp();
        storyboard.init(effects.engine);
        context.videoFx["Storyboard"] = &storyboard;
        folder = EkFreshTestFolder();
        context.packageRoot = CEkString((folder + "/packages").c_str());
        context.defaultCaption = CEkString(
            EkCaptionDescription("fontFamily=\"DejaVu Sans\" height=\"72\" color=\"1,1,1,1\"")
                .c_str());
        context.defaultCaptionContext = context.defaultCaption;
        appendClips(videoTrack, {10 * S});
    }
    void TearDown() override
    {
        for (CEkProjTrackCaption* caption : m_captions)
            caption->release();
        EkProjTimelineFixture::TearDown();
    }

    // A caption over [in, in + duration), kept for the test.
    CEkProjTrackCaption* addCaption(const std::string& styleId = "", int64_t in = 0,
                                    int64_t duration = 4 * S, bool panoramic = false)
    {
        CEkProjTrackCaption* caption = nullptr;
        EXPECT_TRUE(videoTrack->addCaption("Hello", in, duration, panoramic,
                                           CEkString(styleId.c_str()), &caption));
        if (caption)
            m_captions.push_back(caption);
        return caption;
    }
    CEkProjTrackCaption* addModular(int64_t duration = 4 * S)
    {
        CEkProjTrackCaption* caption = nullptr;
        EXPECT_TRUE(videoTrack->addModularCaption("Hello", 0, duration, &caption));
        if (caption)
            m_captions.push_back(caption);
        return caption;
    }

    std::filesystem::path packageFolder(const std::string& id) const
    {
        return std::filesystem::path(folder) / "packages" / id;
    }
    // A style package with the description, installed under the id.
    void addStylePackage(const std::string& id, const std::string& description, int32_t status = 2)
    {
        auto package =
            std::make_unique<EkTestCaptionStylePackage>(packageFolder(id), status, "style");
        package->files.write("style", "", description);
        context.captionStylePackages[id] = package.get();
        m_packages.push_back(std::move(package));
    }
    void addContextPackage(const std::string& id, const std::string& description)
    {
        auto package =
            std::make_unique<EkTestCaptionContextPackage>(packageFolder(id), 2, "context");
        package->files.write("context", "", description);
        context.captionContextPackages[id] = package.get();
        m_packages.push_back(std::move(package));
    }
    void addRendererPackage(const std::string& id, const std::string& fragment,
                            int32_t referenceFontHeight)
    {
        auto package = std::make_unique<EkTestCaptionRendererPackage>(
            packageFolder(id), 2, "renderer", referenceFontHeight);
        package->files.write("renderer", "", fragment);
        context.captionRendererPackages[id] = package.get();
        m_packages.push_back(std::move(package));
    }
    // Asset type 10 loop, 11 in, 12 out.
    void addAnimationPackage(const std::string& id, int32_t assetType, const std::string& fragment,
                             int32_t referenceDuration)
    {
        const std::string stem = assetType == 10   ? "animation"
                                 : assetType == 11 ? "in-animation"
                                                   : "out-animation";
        auto package = std::make_unique<EkTestCaptionAnimationPackage>(packageFolder(id), 2, stem,
                                                                       referenceDuration);
        package->files.write(stem, "", fragment);
        context.captionAnimationPackages[assetType][id] = package.get();
        m_packages.push_back(std::move(package));
    }

    EkCaptionStoryboardDesc storyboard;
    std::string folder;

private:
    std::vector<CEkProjTrackCaption*> m_captions;
    std::vector<std::unique_ptr<IEkAssetPackage>> m_packages;
};

// The description a caption's instance holds.
inline CEkString EkCaptionDescriptionOf(CEkProjTrackCaption* caption)
{
    return caption->getInstance()->getStringVal("Description String");
}
