#pragma once

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Parsed "effect" elements of storyboard snippets, against a 2D registry of
// their own.
class EkStoryboardEffectSnippets {
public:
    // The first element of the snippet read as an effect.
    std::unique_ptr<SEkStoryboardEffectInfo> parse(const std::string& xml, double duration = 0.0)
    {
        auto effect = std::make_unique<SEkStoryboardEffectInfo>(&m_registry);
        const CEkString document(("<r>" + xml + "</r>").c_str());
        CEkXmlStreamReader reader(document);
        nextStart(reader); // <r>
        nextStart(reader);
        EkParseStoryboardEffectElement(effect.get(), reader, duration, CEkString(), CEkString());
        return effect;
    }

    const SEkStoryboardEffectDesc* type(const char* name)
    {
        return m_registry.find(CEkString(name));
    }

    SEkStoryboardEffectDescRegistry& registry() { return m_registry; }

private:
    static void nextStart(CEkXmlStreamReader& reader)
    {
        while (!reader.atEnd() && reader.readNext() != CEkXmlStreamReader::StartElement) {
        }
    }

    SEkStoryboardEffectDescRegistry m_registry{false};
};
