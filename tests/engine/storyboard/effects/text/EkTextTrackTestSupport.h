#pragma once

// Text tracks of the storyboard's tests: layouts of DejaVu text at the
// reference size, and text tracks parsed from description snippets.
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/EkStoryboardTextLayout.h"
#include "engine/storyboard/effects/text/EkStoryboardLayoutEntry.h"
#include "engine/storyboard/effects/text/EkTextLayoutKey.h"
#include "tests/engine/storyboard/EkStoryboardDescriptionTestSupport.h"
#include "tests/support/EkGuiApplication.h"

#include <memory>
#include <string>

inline SEkStoryboardTextLayout EkDejaVuTextLayout(int32_t fontSize = 256)
{
    SEkStoryboardTextLayout layout;
    layout.fontFamily = CEkString("DejaVu Sans");
    layout.fontSize = fontSize;
    return layout;
}

// A layout entry holding only the laid-out text (lines split at "\n").
inline std::unique_ptr<SEkStoryboardLayoutEntry> EkLaidOutEntry(const std::string& text)
{
    EkEnsureGuiApplication();
    const SEkStoryboardTextLayout layout = EkDejaVuTextLayout();
    SEkTextLayoutKey key;
    EkMakeTextLayoutKey(CEkString::fromUtf8(text.data(), int(text.size())), layout, 1.0f, &key);
    auto entry = std::make_unique<SEkStoryboardLayoutEntry>();
    entry->layout = CEkCountedRef<CEkPlatformTextLayout>(EkLayOutTextForKey(key));
    return entry;
}

// The text track of a one-track scene; the description stays alive with
// the fixture.
class EkParsedTextTrack {
public:
    explicit EkParsedTextTrack(const std::string& textTrack)
        : m_description(EkParseDescriptionText(m_context, EkScene(textTrack)))
    {
    }
    SEkStoryboardTextLayout& layout() { return *EkFirstTrack(*m_description).textLayout; }

private:
    CEkStoryboardParseContext m_context;
    std::unique_ptr<SEkStoryboardDescription> m_description;
};
