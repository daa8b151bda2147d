#pragma once

#include "tests/engine/project/effects/EkFxTestEngine.h"

#include <map>
#include <memory>
#include <string>

// A built-in application effect of a given name over the test engine
// descriptor, with the parameters the project model sets on clip effects,
// packaged effects, transitions and the audio tuning effect.
class EkProjTestFxDesc : public CEkAppFxDesc {
public:
    EkProjTestFxDesc(std::string name, bool video) : m_name(std::move(name)), m_video(video) {}

    CEkByteArray getName() const override { return CEkByteArray(m_name.c_str()); }
    bool isVideoFx() const override { return m_video; }
    // "Lut" reads one auxiliary file.
    int getAuxiliaryFileCount() const override { return m_name == "Lut" ? 1 : 0; }
    CEkString getAuxiliaryFilePath(const CEkAppFxInstance*, int) const override
    {
        return CEkString("looks/film.cube");
    }

protected:
    void defineParams() override
    {
        addParam("Description File", SEkFxParamDef::forString(1000, 2, CEkString()));
        addParam("Mask Description File", SEkFxParamDef::forString(1001, 2, CEkString()));
        addParam("Overlay Description File", SEkFxParamDef::forString(1002, 0, CEkString()));
        addParam("No Background", SEkFxParamDef::forBool(1003, false));
        addParam("Stretch Time", SEkFxParamDef::forBool(1004, false));
        addParam("Background Color", SEkFxParamDef::forColor(1005, {0.5f, 0.5f, 0.5f, 0.5f}));
        addParam("Clip Trim Used", SEkFxParamDef::forBool(1006, false));
        addParam("Rate Delta", SEkFxParamDef::forFloat(1007, 0.0, -95.0, 5000.0));
        addParam("Tempo Delta", SEkFxParamDef::forFloat(1008, 0.0, -95.0, 5000.0));
        // Wide, so that the project's own clamping shows.
        addParam("Track Opacity", SEkFxParamDef::forFloat(1009, 1.0, -10.0, 10.0));
        addParam("Description String", SEkFxParamDef::forString(1010, 0, CEkString()));
        addParam("Resource Dir", SEkFxParamDef::forString(1011, 0, CEkString()));
    }

private:
    std::string m_name;
    bool m_video;
};

// The built-in effects a project test may create, registered in a context.
class EkProjTestFxRegistry {
public:
    EkProjTestFxRegistry()
    {
        for (const char* name : {"Fade", "Positioner", "Storyboard", "Storyboard 3D",
                                 "Storyboard Wipe", "Mosaic", "Sharpen", "Lut"})
            add(name, true);
        for (const char* name : {"Audio Fading", "Audio Basic Tuning", "Echo", "Reverb"})
            add(name, false);
    }
    ~EkProjTestFxRegistry() { engine->Release(); }

    void registerIn(EkProjTestContext* context) const
    {
        for (const auto& entry : m_descriptors)
            (entry.second->isVideoFx() ? context->videoFx : context->audioFx)[entry.first] =
                entry.second.get();
    }

    EkFxTestEngineDescriptor* engine = new EkFxTestEngineDescriptor;

private:
    void add(const std::string& name, bool video)
    {
        auto desc = std::make_unique<EkProjTestFxDesc>(name, video);
        desc->init(engine);
        m_descriptors[name] = std::move(desc);
    }

    std::map<std::string, std::unique_ptr<EkProjTestFxDesc>> m_descriptors;
};
