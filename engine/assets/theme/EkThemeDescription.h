#pragma once

#include "engine/assets/EkAssetPackage.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxParamVal.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CEkAppFxDesc;
class CEkXmlStreamReader;
class IEkProjectContext;

struct SEkByteArrayHash {
    size_t operator()(const CEkByteArray& bytes) const;
};

// One "filter" or "transition" of a theme file. Which positions it applies
// to is the project's rule (EkThemeEntryApplies) once the package hands it on.
struct SEkThemeEffect {
    enum Occurrence : int32_t { All = 0, Indices = 1, Period = 2 };

    CEkByteArray name;
    // The first value of each parameter and menu name counts.
    std::unordered_map<CEkByteArray, SEkFxParamVal, SEkByteArrayHash> params;
    std::unordered_map<CEkByteArray, CEkString, SEkByteArrayHash> menus;
    int32_t occurrence = All;
    std::unordered_set<int32_t> indices;
    int32_t firstIndex = 0;
    int32_t period = 1;
};

// The theme of one resolved aspect ratio as "/theme.xml" and the caption
// style files beside it describe it.
class CEkThemeDescription {
public:
    // Reads the package folder for the flag; effect names are checked
    // against the registry, which is not kept. False when the folder is
    // empty, the file cannot be opened or there is no registry; malformed
    // XML keeps what was read before the fault.
    bool parse(const CEkString& folder, uint32_t aspectFlag, IEkProjectContext* registry,
               const CEkTranslationTable& translations);

    CEkString directory;
    bool replace = false;
    CEkString titleFile;
    std::vector<SEkThemeEffect> titleEffects;
    CEkString trailerFile;
    std::vector<SEkThemeEffect> trailerEffects;
    bool hasTitle = false;
    bool hasTrailer = false;
    std::vector<SEkThemeEffect> clipEffects;
    std::vector<SEkThemeEffect> timelineEffects;
    std::vector<SEkThemeEffect> transitions;
    CEkString headCaptionStyle;
    CEkString headCaptionText;
    CEkString tailCaptionStyle;
    CEkString tailCaptionText;
    CEkString clipCaptionStyle;
    std::deque<CEkString> musicFiles;
    bool repeatLast = false;

private:
    struct Sections {
        CEkString title, trailer, clips, timeline, transitions;
    };

    void readTheme(CEkXmlStreamReader& reader, const Sections& sections);
    void readClipPart(CEkXmlStreamReader& reader, const CEkString& section, bool* has,
                      CEkString* file, std::vector<SEkThemeEffect>* effects);
    void readFilterList(CEkXmlStreamReader& reader, std::vector<SEkThemeEffect>* effects);
    void readEffectList(CEkXmlStreamReader& reader, const CEkString& section,
                        const char* element, std::vector<SEkThemeEffect>* effects);
    void readMusic(CEkXmlStreamReader& reader);
    bool readEffect(CEkXmlStreamReader& reader, const char* endName, SEkThemeEffect* effect);
    void readParam(CEkXmlStreamReader& reader, const CEkAppFxDesc& descriptor,
                   SEkThemeEffect* effect);
    void readMenu(CEkXmlStreamReader& reader, const CEkAppFxDesc& descriptor,
                  SEkThemeEffect* effect);
    void readCaptionStyles(const CEkString& folder, const CEkString& suffix,
                           const CEkTranslationTable& translations);
    // A file of the package: directory + relative, cleaned; empty (after a
    // log line) when it would lie outside the package folder.
    CEkString packagePath(const CEkStringRef& relative) const;

    IEkProjectContext* m_registry = nullptr;
};
