/*
 * Turns XML text into what the particle tests work on: parsed descriptions, running contexts and
 * files in the test binary directory. EkParticleScene wraps emitters in a 640 x 360 root, and its
 * text can go to EkParseParticleText, which just parses, or to EkParticleContextFor, which loads
 * it into a context from EkMakeParticleContext. Both pass the text on through c_str(), so an
 * embedded NUL would end it early.
 */
#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"
#include "engine/storyboard3d/particles/EkParticleEmitter.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"
#include "tests/support/EkTestPaths.h"

#include <cstdio>
#include <memory>
#include <string>

// Descriptions and contexts for the particle tests.

inline std::unique_ptr<SEkParticleSystemDesc> EkParseParticleText(const std::string& xml)
{
    CEkXmlStreamReader reader(CEkString(xml.c_str()));
    return EkParseParticleSystemDocument(nullptr, reader);
}

// A context made by the "particle" descriptor, so that it can make children.
inline CEkParticleSystemContext::Ref EkMakeParticleContext()
{
    auto* descriptor = new CEkParticleSystemEffectDesc("particle");
    IEkEffectContext* context = nullptr;
    descriptor->CreateContext(false, &context);
    descriptor->Release();
    return CEkParticleSystemContext::Ref(dynamic_cast<CEkParticleSystemContext*>(context));
}

// A context running the description text with the controls of its frame.
inline CEkParticleSystemContext::Ref EkParticleContextFor(const std::string& xml)
{
    CEkParticleSystemContext::Ref context = EkMakeParticleContext();
    context->snapshotControls();
    context->loadDescriptionString(nullptr, CEkString(xml.c_str()));
    return context;
}

// Binary mode keeps the bytes exactly as given, and a file of the same name is replaced. The path
// comes back even if opening fails, so that shows up at the reader.
inline std::string EkParticleTestFile(const std::string& name, const std::string& content)
{
    const std::string path = EkTestBinaryDir() + "/" + name;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    return path;
}

// "<particleSystem ...>" around emitters.
inline std::string EkParticleScene(const std::string& emitters)
{
    return "<particleSystem sceneWidth=\"640\" sceneHeight=\"360\">" + emitters +
           "</particleSystem>";
}
