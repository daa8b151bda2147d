/*
 * Reads a theme package in two steps: one forward pass over theme.xml, then the caption style
 * files beside it. Only sections whose element name ends in the suffix of the requested aspect
 * ratio are taken; the others are skipped. Effects are checked against the registry as they are
 * read, and their parameters are converted to the types it declares. The reading methods share one
 * stream reader, so each must leave it where its caller expects: normally on the end tag of the
 * element it was given.
 */
#include "engine/assets/theme/EkThemeDescription.h"

#include "engine/assets/EkAspectRatioVariants.h"
#include "engine/assets/EkPackageFilePath.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/storyboard/EkCaptionDescEditing.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/geometry/EkVector3D.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

bool isNamed(const CEkXmlStreamReader& reader, const char* name)
{
    return CEkLatin1String(name) == reader.name();
}

// Used for section names, which are built at run time from a base name and the ratio suffix.
bool isNamed(const CEkXmlStreamReader& reader, const CEkString& name)
{
    return reader.name() == name;
}

// Reads the children of the element the reader stands on until its end tag
// named endName, handing each start element to child, which must leave the
// reader on that element's end.
template <class Name, class Child>
void readChildren(CEkXmlStreamReader& reader, const Name& endName, Child child)
{
    // A false from child means it did not consume the element, which is then skipped whole here.
    // End tags with other names are passed over, and truncated or malformed input ends the loop
    // through atEnd().
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::EndElement && isNamed(reader, endName))
            return;
        if (token == CEkXmlStreamReader::StartElement && !child())
            reader.skipCurrentElement();
    }
}

// Attributes belong to the start element the reader stands on, so callers fetch them before they
// move the reader on.
CEkStringRef attribute(const CEkXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(CEkLatin1String(name));
}

// The style file's text up to its first zero byte; empty when unreadable.
CEkString readStyleFile(const CEkString& path)
{
    CEkFile file(path);
    if (!file.exists() || !file.open(CEkIODevice::ReadOnly))
        return CEkString();
    const CEkByteArray bytes = file.readAll();
    // The size bound keeps the scan inside the buffer when the file has no zero byte; the bytes
    // "ab", zero, "cd" give "ab".
    return CEkString::fromUtf8(bytes.constData(), int(strnlen(bytes.constData(), size_t(bytes.size()))));
}

} // namespace

// Hashes the contents with an explicit length, so equal arrays hash alike and zero bytes inside
// them count too.
size_t SEkByteArrayHash::operator()(const CEkByteArray& bytes) const
{
    return std::hash<std::string_view>()(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Call this on a fresh object: music files are appended, and a title or trailer already present
// blocks a new one. The directory is set before the file and registry checks, so it can be filled
// even when the result is false.
bool CEkThemeDescription::parse(const CEkString& folder, uint32_t aspectFlag,
                                IEkProjectContext* registry,
                                const CEkTranslationTable& translations)
{
    if (folder.isEmpty())
        return false;
    directory = folder + CEkLatin1String("/");
    const CEkString suffix = EkAspectRatioSuffix(aspectFlag);
    CEkFile file(folder + CEkLatin1String("/theme.xml"));
    if (!file.open(CEkIODevice::ReadOnly))
        return false;
    const CEkByteArray text = file.readAll();
    file.close();
    if (!registry)
        return false;
    // Borrowed for readEffect during this pass only, and cleared again before returning.
    m_registry = registry;
    // The values follow the field order of Sections; all are strings, so a swapped pair would
    // still compile. With a suffix "X" the title section is "titleX", and a "titleY" element is
    // skipped.
    const Sections sections{CEkLatin1String("title") + suffix, CEkLatin1String("trailer") + suffix,
                            CEkLatin1String("clips") + suffix,
                            CEkLatin1String("timelineFilterList") + suffix,
                            CEkLatin1String("transitionList") + suffix};
    CEkXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (isNamed(reader, "theme"))
            readTheme(reader, sections);
        else
            reader.skipCurrentElement();
    }
    // The style files do not depend on the XML, so they are read even when theme.xml broke off
    // early.
    readCaptionStyles(folder, suffix, translations);
    m_registry = nullptr;
    return true;
}

// Repeated sections are treated differently: the first usable title and trailer win, the last
// clips, timeline and transition sections replace earlier ones, and music files accumulate.
void CEkThemeDescription::readTheme(CEkXmlStreamReader& reader, const Sections& sections)
{
    replace = EkStringRefToBool(attribute(reader, "replace"));
    readChildren(reader, "theme", [&] {
        if (isNamed(reader, sections.title))
            readClipPart(reader, sections.title, &hasTitle, &titleFile, &titleEffects);
        else if (isNamed(reader, sections.trailer))
            readClipPart(reader, sections.trailer, &hasTrailer, &trailerFile, &trailerEffects);
        else if (isNamed(reader, sections.clips)) {
            // Several filter lists inside one clips section add up here, and the sum then replaces
            // the effects of any earlier clips section.
            std::vector<SEkThemeEffect> effects;
            readChildren(reader, sections.clips, [&] {
                if (!isNamed(reader, "filterList"))
                    return false;
                readEffectList(reader, CEkLatin1String("filterList"), "filter", &effects);
                return true;
            });
            clipEffects = std::move(effects);
        } else if (isNamed(reader, sections.timeline)) {
            // readEffectList appends, so the list is emptied first to let a later section replace
            // an earlier one.
            timelineEffects.clear();
            readEffectList(reader, sections.timeline, "filter", &timelineEffects);
        } else if (isNamed(reader, sections.transitions)) {
            transitions.clear();
            readEffectList(reader, sections.transitions, "transition", &transitions);
        }
        else if (isNamed(reader, "musicTrack"))
            readMusic(reader);
        else
            return false;
        return true;
    });
}

// Sets the three outputs together or not at all. A section with an unusable file leaves the flag
// false, so a later section of the same name can still supply the part.
void CEkThemeDescription::readClipPart(CEkXmlStreamReader& reader, const CEkString& section,
                                       bool* has, CEkString* file,
                                       std::vector<SEkThemeEffect>* effects)
{
    const CEkStringRef name = attribute(reader, "file");
    // Even an ignored section has to be skipped to its end tag, because the caller reports it as
    // handled.
    if (*has || name.isEmpty()) {
        reader.skipCurrentElement();
        return;
    }
    const CEkString path = packagePath(name);
    std::vector<SEkThemeEffect> read;
    readChildren(reader, section, [&] {
        if (!isNamed(reader, "filterList"))
            return false;
        readEffectList(reader, CEkLatin1String("filterList"), "filter", &read);
        return true;
    });
    // Tested only after the children are read, so that the reader has reached the end of the
    // section in either case.
    if (path.isEmpty())
        return;
    *has = true;
    *file = path;
    *effects = std::move(read);
}

// Appends the accepted effects in document order and drops the rejected ones.
void CEkThemeDescription::readEffectList(CEkXmlStreamReader& reader, const CEkString& endName,
                                         const char* element,
                                         std::vector<SEkThemeEffect>* effects)
{
    readChildren(reader, endName, [&] {
        if (!isNamed(reader, element))
            return false;
        SEkThemeEffect effect;
        // The element counts as handled even when the effect is rejected. A nameless one has
        // already been skipped to its end tag, and reporting false would skip again, past the
        // siblings that follow.
        if (readEffect(reader, element, &effect))
            effects->push_back(std::move(effect));
        return true;
    });
}

// Files are queued in document order, repeats included; an entry with no file or with one outside
// the package adds nothing.
void CEkThemeDescription::readMusic(CEkXmlStreamReader& reader)
{
    repeatLast = EkStringRefToBool(attribute(reader, "repeatLast"));
    readChildren(reader, "musicTrack", [&] {
        if (!isNamed(reader, "music"))
            return false;
        const CEkStringRef name = attribute(reader, "file");
        if (!name.isEmpty()) {
            const CEkString path = packagePath(name);
            if (!path.isEmpty())
                musicFiles.push_back(path);
        }
        reader.skipCurrentElement();
        return true;
    });
}

// True means the effect is complete and the reader is on its end tag. False means it must be
// dropped: a missing name has been skipped, while an unknown name leaves the reader on the start
// tag.
bool CEkThemeDescription::readEffect(CEkXmlStreamReader& reader, const char* endName,
                                     SEkThemeEffect* effect)
{
    const CEkString name = attribute(reader, "name").toString();
    if (name.isEmpty()) {
        reader.skipCurrentElement();
        return false;
    }
    effect->name = name.toLatin1();
    // "None", in any letter case, is accepted without a descriptor, so a theme can list an entry
    // that names no effect.
    const CEkAppFxDesc* descriptor = m_registry->findVideoAppFxDesc(name);
    if (!descriptor && name.compare(CEkLatin1String("None"), CaseInsensitive) != 0) {
        // The element's children are left to the enclosing list, which skips them.
        CEkMessageLogger().critical() << "Unknown video App FX " << name;
        return false;
    }
    // Any other value, or no attribute, leaves the effect on All. For "indices", the text "0,2,,2"
    // gives the set {0, 2}: empty parts are skipped and repeats merge.
    const CEkStringRef occurrence = attribute(reader, "occurrence");
    if (CEkLatin1String("indices") == occurrence) {
        effect->occurrence = SEkThemeEffect::Indices;
        for (const CEkStringRef& part :
             attribute(reader, "indices").split(CEkChar(','), SkipEmptyParts))
            effect->indices.insert(part.toInt());
    } else if (CEkLatin1String("period") == occurrence) {
        effect->occurrence = SEkThemeEffect::Period;
        effect->firstIndex = attribute(reader, "firstIndex").toInt();
        effect->period = attribute(reader, "period").toInt();
        // A period of 0 is raised to 1, the same value the field starts with.
        if (effect->period == 0)
            effect->period = 1;
    }
    // Without a descriptor every child is refused and skipped, so a "None" entry keeps no
    // parameters or menus.
    readChildren(reader, endName, [&] {
        if (!descriptor)
            return false;
        if (isNamed(reader, "param"))
            readParam(reader, *descriptor, effect);
        else if (isNamed(reader, "menu"))
            readMenu(reader, *descriptor, effect);
        else
            return false;
        return true;
    });
    return true;
}

// The descriptor, not the XML, decides the type the text is converted to. Unknown ids are ignored,
// and a repeated id is ignored once a value has been stored for it.
void CEkThemeDescription::readParam(CEkXmlStreamReader& reader, const CEkAppFxDesc& descriptor,
                                    SEkThemeEffect* effect)
{
    const CEkByteArray id = attribute(reader, "id").toLatin1();
    SEkFxParamInfo info;
    if (!id.isEmpty() && descriptor.getParamDef(id, &info) && !effect->params.count(id)) {
        const CEkStringRef value = attribute(reader, "value");
        SEkFxParamVal converted;
        switch (info.definition.type) {
        case EkFxParamInt:
            converted = SEkFxParamVal::fromInt(value.toInt());
            break;
        case EkFxParamFloat:
            converted = SEkFxParamVal::fromFloat(value.toString().toDouble());
            break;
        case EkFxParamBool:
            converted = SEkFxParamVal::fromBool(EkStringRefToBool(value));
            break;
        case EkFxParamString:
            // With isPath set, the value is resolved inside the package. A path leading outside
            // leaves converted without a type, so the parameter is dropped rather than stored as
            // an empty string.
            if (!EkStringRefToBool(attribute(reader, "isPath")))
                converted = SEkFxParamVal::fromString(value.toString());
            else if (const CEkString path = packagePath(value); !path.isEmpty())
                converted = SEkFxParamVal::fromString(path);
            break;
        case EkFxParamColor:
            converted = SEkFxParamVal::fromColor(EkStringRefToColor(value));
            break;
        case EkFxParamPosition2D: {
            const CEkPointF point = EkStringRefToPointF(value);
            converted = SEkFxParamVal::fromPosition2D({point.x, point.y});
            break;
        }
        case EkFxParamPosition3D: {
            const CEkVector3D point = EkStringRefToVector3(value);
            converted = SEkFxParamVal::fromPosition3D({point.x(), point.y(), point.z()});
            break;
        }
        default:
            break;
        }
        // Still untyped after a rejected path or a type not handled above. Nothing is stored then,
        // so a later param with the same id can still supply the value.
        if (converted.type != EkFxParamNone)
            effect->params.emplace(id, converted);
    }
    // Runs for accepted and ignored parameters alike, since the caller expects the reader on the
    // end tag.
    reader.skipCurrentElement();
}

// A value is stored only if it equals the id of one of the menu's items. An unmatched value leaves
// the menu unset, and a later element with the same id may still set it.
void CEkThemeDescription::readMenu(CEkXmlStreamReader& reader, const CEkAppFxDesc& descriptor,
                                   SEkThemeEffect* effect)
{
    const CEkByteArray id = attribute(reader, "id").toLatin1();
    const CEkString value = attribute(reader, "value").toString();
    SEkFxMenuInfo info;
    if (!id.isEmpty() && descriptor.getMenuInfo(id, &info) && !effect->menus.count(id))
        // The value names an item the way the instance selects one: by its id.
        for (const auto& item : info.items)
            if (CEkString::fromLatin1(item.first) == value) {
                effect->menus.emplace(id, value);
                break;
            }
    reader.skipCurrentElement();
}

// Head and tail captions yield a style and a default text, the clip caption only a style. Each
// style comes from its own file, such as "head-caption-style" plus suffix plus ".xml".
void CEkThemeDescription::readCaptionStyles(const CEkString& folder, const CEkString& suffix,
                                            const CEkTranslationTable& translations)
{
    const auto stylePath = [&](const char* name) {
        return folder + CEkLatin1String("/") + CEkLatin1String(name) + suffix +
               CEkLatin1String(".xml");
    };
    // Looks up the whole text as one key and falls back to the text itself. The lambda returns a
    // copy, so the result outlives the temporary passed in.
    const auto translated = [&](const CEkString& text) {
        const auto found = translations.find(text);
        return found == translations.end() ? text : found->second;
    };
    // The style comes first because the text is extracted from it. The translation goes only into
    // the text member; the style keeps its source wording.
    headCaptionStyle = readStyleFile(stylePath("head-caption-style"));
    headCaptionText = translated(EkCaptionDescGetSource(headCaptionStyle));
    tailCaptionStyle = readStyleFile(stylePath("tail-caption-style"));
    tailCaptionText = translated(EkCaptionDescGetSource(tailCaptionStyle));
    clipCaptionStyle = readStyleFile(stylePath("clip-caption-style"));
}

// Depends on directory, which parse() sets before any reading. On an empty result the callers drop
// the title or trailer, the music entry or the parameter concerned.
CEkString CEkThemeDescription::packagePath(const CEkStringRef& relative) const
{
    return EkPackageFilePath(directory, relative.toString());
}
