/*
 * Turns storyboard XML text into parsed descriptions for tests, and finds the resource files that
 * can go through the same parser. A test wraps its child elements with EkScene, parses the text on
 * a context it owns, and reads the result directly or through EkFirstTrack. A description can
 * point back at that context, so the context must outlive it.
 */
#pragma once

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardDescriptionParser.h"
#include "engine/storyboard/EkStoryboardParseContext.h"

#include "tests/support/EkBuildPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The description of the document's first "storyboard" element (an empty
// one when there is none), parsed on context.
inline std::unique_ptr<SEkStoryboardDescription>
EkParseDescriptionText(CEkStoryboardParseContext& context, const CEkString& text, int flags = 0)
{
    CEkXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() == CEkXmlStreamReader::StartElement &&
            CEkLatin1String("storyboard") == reader.name())
            return std::unique_ptr<SEkStoryboardDescription>(
                EkParseStoryboardDescription(&context, reader, flags));
    }
    // With no matching element the caller still gets a non-null description, with only its context
    // filled in here.
    auto empty = std::make_unique<SEkStoryboardDescription>();
    empty->context = &context;
    return empty;
}

inline std::unique_ptr<SEkStoryboardDescription>
EkParseDescriptionText(CEkStoryboardParseContext& context, const std::string& text, int flags = 0)
{
    return EkParseDescriptionText(context, CEkString::fromUtf8(text.data(), int(text.size())),
                                  flags);
}

// A 1280 x 720 scene around the given children.
inline std::string EkScene(const std::string& children)
{
    return "<storyboard sceneWidth='1280' sceneHeight='720'>" + children + "</storyboard>";
}

inline SEkStoryboardTrack& EkFirstTrack(SEkStoryboardDescription& description)
{
    // at(0) throws when there is no entry, and the first entry must hold a track. The reference is
    // tied to the description's lifetime.
    return *description.entries.at(0).track;
}

inline std::string EkFileText(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as stored, without line-ending translation. A file that can't be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every shipped file whose root element is "storyboard" (the 3D ones have
// their own root).
inline std::vector<std::filesystem::path> EkStoryboardResourceFiles()
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(EkBuildPath("EK_RESOURCES_SOURCE_DIR"))) {
        if (entry.path().extension() != ".xml")
            continue;
        CEkXmlStreamReader reader(CEkString(EkFileText(entry.path()).c_str()));
        // Stops at the first start element, which is the root, so a declaration or comment ahead
        // of it is passed over.
        while (!reader.atEnd() && reader.readNext() != CEkXmlStreamReader::StartElement) {
        }
        if (CEkLatin1String("storyboard") == reader.name())
            paths.push_back(entry.path());
    }
    return paths;
}
