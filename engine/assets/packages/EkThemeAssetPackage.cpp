#include "engine/assets/packages/EkThemeAssetPackage.h"

#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/assets/metadata/EkPackageMetadata.h"
#include "engine/assets/theme/EkThemeDescription.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/project/EkProjThemeDescription.h"

#include <algorithm>

namespace {

SEkThemeFx toProjectFx(const SEkThemeEffect& effect)
{
    SEkThemeFx fx;
    fx.name = CEkString::fromLatin1(effect.name);
    fx.params.assign(effect.params.begin(), effect.params.end());
    fx.menus.assign(effect.menus.begin(), effect.menus.end());
    return fx;
}

std::vector<SEkThemeFx> toProjectFx(const std::vector<SEkThemeEffect>& effects)
{
    std::vector<SEkThemeFx> list;
    for (const SEkThemeEffect& effect : effects)
        list.push_back(toProjectFx(effect));
    return list;
}

std::vector<SEkThemeEntry> toProjectEntries(const std::vector<SEkThemeEffect>& effects)
{
    std::vector<SEkThemeEntry> entries;
    for (const SEkThemeEffect& effect : effects) {
        SEkThemeEntry entry;
        entry.kind = effect.occurrence;
        // Listed positions in a fixed order, so that equal descriptions compare equal.
        entry.positions.assign(effect.indices.begin(), effect.indices.end());
        std::sort(entry.positions.begin(), entry.positions.end());
        entry.startOffset = effect.firstIndex;
        entry.period = effect.period;
        entry.fx = toProjectFx(effect);
        entries.push_back(std::move(entry));
    }
    return entries;
}

SEkThemeClipPart toProjectPart(bool present, const CEkString& file,
                               const std::vector<SEkThemeEffect>& effects,
                               const CEkString& caption, const CEkString& text)
{
    SEkThemeClipPart part;
    part.present = present;
    part.clipFile = file;
    part.captionDescription = caption;
    part.defaultText = text;
    part.effects = toProjectFx(effects);
    return part;
}

} // namespace

CEkThemeAssetPackage::CEkThemeAssetPackage(int32_t status, const CEkUuid& id,
                                           const CEkString& idString)
    : CEkProjectAssetPackage(EkAssetPackageType::Theme, status, id, idString)
{
}

CEkThemeAssetPackage::~CEkThemeAssetPackage() = default;

int32_t CEkThemeAssetPackage::load(const CEkString& folder)
{
    const CEkString path = folder + CEkLatin1String("/theme.xml");
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical() << "Failed to open theme meta file " << path;
        return EkAssetPackageResult::AssetTypeError;
    }
    const CEkByteArray text = file.readAll();
    file.close();
    return readMetadata(text);
}

int32_t CEkThemeAssetPackage::readMetadata(const CEkByteArray& text)
{
    if (text.isEmpty())
        return EkAssetPackageResult::InvalidPackage;
    CEkXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        if (!(CEkLatin1String("theme") == reader.name())) {
            reader.skipCurrentElement();
            continue;
        }
        const CEkXmlStreamAttributes attributes = reader.attributes();
        const int32_t result =
            checkMetadata(CEkUuid(attributes.value(CEkLatin1String("uuid")).toString()),
                          attributes.value(CEkLatin1String("minSdkVersion")).toString(),
                          attributes.value(CEkLatin1String("version")).toInt(),
                          attributes.value(CEkLatin1String("supportedAspectRatio")).toString());
        if (result != EkAssetPackageResult::Ok)
            return result;
        while (!reader.atEnd()) {
            const CEkXmlStreamReader::TokenType token = reader.readNext();
            if (token == CEkXmlStreamReader::EndElement)
                break;
            if (token != CEkXmlStreamReader::StartElement)
                continue;
            if (CEkLatin1String("translation") == reader.name()) {
                m_translations.clear();
                EkReadXmlTranslations(reader, m_translations);
                break;
            }
            reader.skipCurrentElement();
        }
        return EkAssetPackageResult::Ok;
    }
    return EkAssetPackageResult::Ok;
}

const CEkThemeDescription* CEkThemeAssetPackage::loadTheme(const CEkAssetPackageManager* manager,
                                                           int32_t aspectFlag) const
{
    if (!manager)
        return nullptr;
    const int32_t resolved = resolveAspectRatio(aspectFlag);
    const auto cached = m_themes.find(resolved);
    if (cached != m_themes.end())
        return m_lastTheme = cached->second.get();
    auto theme = std::make_unique<CEkThemeDescription>();
    if (!theme->parse(CEkAssetPackage::directory(), uint32_t(resolved), manager->projectContext(),
                      translations())) {
        CEkMessageLogger().critical() << "Failed to load theme from " << CEkAssetPackage::directory();
        return nullptr;
    }
    m_lastTheme = theme.get();
    m_themes.emplace(resolved, std::move(theme));
    return m_lastTheme;
}

CEkString CEkThemeAssetPackage::captionStyleDescription() const
{
    return m_lastTheme ? m_lastTheme->clipCaptionStyle : CEkString();
}

bool CEkThemeAssetPackage::loadTheme(uint32_t aspectFlag, SEkThemeDescription* theme) const
{
    const CEkThemeDescription* parsed = loadTheme(manager(), int32_t(aspectFlag));
    if (!parsed)
        return false;
    theme->directory = CEkAssetPackage::directory();
    theme->title = toProjectPart(parsed->hasTitle, parsed->titleFile, parsed->titleEffects,
                                 parsed->headCaptionStyle, parsed->headCaptionText);
    theme->trailer = toProjectPart(parsed->hasTrailer, parsed->trailerFile, parsed->trailerEffects,
                                   parsed->tailCaptionStyle, parsed->tailCaptionText);
    theme->clipEffects = toProjectEntries(parsed->clipEffects);
    theme->transitions = toProjectEntries(parsed->transitions);
    theme->timelineFilters = toProjectEntries(parsed->timelineEffects);
    theme->musicFiles.assign(parsed->musicFiles.begin(), parsed->musicFiles.end());
    theme->loopLastMusicFile = parsed->repeatLast;
    return true;
}
