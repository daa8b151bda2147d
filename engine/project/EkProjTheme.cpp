/*
 * Turns a theme description into effect instances for clips, cuts and the timeline. Loading finds
 * the package, checks that it is usable and reads its description for one aspect ratio; the create
 * methods then pick entries by position and build each instance through the context. Clip effects
 * add up when several entries match a position, while a cut gets the single entry of highest
 * priority. The context is held as a plain pointer, so it must outlive the theme.
 */
#include "engine/project/EkProjTheme.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

namespace {

// Listed positions win over periodic ones, which win over the rest.
int priorityOf(const SEkThemeEntry& entry)
{
    switch (entry.kind) {
    case SEkThemeEntry::ListedPositions:
        return 300;
    case SEkThemeEntry::PeriodicPositions:
        return 200;
    default:
        return 100;
    }
}

} // namespace

bool EkThemeEntryApplies(const SEkThemeEntry& entry, int position, int count)
{
    if (position < 0 || position >= count)
        return false;
    switch (entry.kind) {
    case SEkThemeEntry::ListedPositions:
        // With 5 positions a listed -1 matches position 4, since 4 - 5 = -1; listed values outside
        // -5 to 4 match nothing.
        for (int32_t listed : entry.positions)
            if (listed == position || listed == position - count)
                return true;
        return false;
    case SEkThemeEntry::PeriodicPositions: {
        // Positions before the start need their own test: with offset 3 and period 3, position 0
        // gives -3, whose remainder is also 0.
        const int offset = position - entry.startOffset;
        if (offset < 0)
            return false;
        // Start offset 1 and period 3 select 1, 4, 7 and so on. Replacing a period of 0 or below
        // by 1 also avoids a division by zero.
        return offset % (entry.period > 0 ? entry.period : 1) == 0;
    }
    default:
        return true;
    }
}

CEkProjTheme::CEkProjTheme(IEkProjectContext* context, SEkThemeDescription description,
                           CEkString captionStyleDescription)
    : m_context(context), m_description(std::move(description)),
      m_captionStyle(std::move(captionStyleDescription))
{
}

std::unique_ptr<CEkProjTheme> CEkProjTheme::load(IEkProjectContext* context, const CEkString& id,
                                                 uint32_t aspectFlag)
{
    const CEkByteArray name = id.toUtf8();
    const IEkThemeAssetPackage* package = context->getThemePackage(id);
    if (!package) {
        ekCritical("Couldn't find theme package %s", name.constData());
        return nullptr;
    }
    if (!package->isUsable()) {
        ekCritical("Theme package %s was not in an usable status!", name.constData());
        return nullptr;
    }
    SEkThemeDescription description;
    if (!package->loadTheme(aspectFlag, &description)) {
        ekCritical("Failed to load theme from %s", package->directory().toUtf8().constData());
        return nullptr;
    }
    // The theme keeps its own description and caption style strings, so creating effects later
    // doesn't go back to the package.
    return std::make_unique<CEkProjTheme>(context, std::move(description),
                                          package->captionStyleDescription());
}

CEkAppFxInstance* CEkProjTheme::createFx(const SEkThemeFx& fx) const
{
    CEkAppFxInstance* instance = m_context->createVideoAppFxInstance(fx.name);
    if (!instance)
        return nullptr;
    for (const auto& param : fx.stringParams)
        instance->setStringVal(param.first.toLatin1().constData(), param.second);
    for (const auto& param : fx.params)
        instance->setParamValue(param.first.constData(), param.second);
    for (const auto& menu : fx.menus)
        instance->setMenuValByName(menu.first.constData(), menu.second);
    return instance;
}

void CEkProjTheme::appendFx(const SEkThemeFx& fx, std::vector<CEkAppFxInstance*>* instances) const
{
    // A failed creation adds no null, so the result can be shorter than the list of effects and
    // its indices need not match the entries.
    if (CEkAppFxInstance* instance = createFx(fx))
        instances->push_back(instance);
}

std::vector<CEkAppFxInstance*> CEkProjTheme::createPartFx(const SEkThemeClipPart& part) const
{
    std::vector<CEkAppFxInstance*> instances;
    for (const SEkThemeFx& fx : part.effects)
        appendFx(fx, &instances);
    return instances;
}

std::vector<CEkAppFxInstance*> CEkProjTheme::createClipFx(int count, int position) const
{
    std::vector<CEkAppFxInstance*> instances;
    // This method takes the count first but the test takes the position first; both are int, so
    // swapped arguments would still compile.
    for (const SEkThemeEntry& entry : m_description.clipEffects)
        if (EkThemeEntryApplies(entry, position, count))
            appendFx(entry.fx, &instances);
    return instances;
}

std::vector<CEkAppFxInstance*> CEkProjTheme::createTimelineFilters() const
{
    std::vector<CEkAppFxInstance*> instances;
    // Kind and positions are not looked at here: each filter entry is used once for the whole
    // timeline.
    for (const SEkThemeEntry& entry : m_description.timelineFilters)
        appendFx(entry.fx, &instances);
    return instances;
}

bool CEkProjTheme::createTransition(int cut, int cuts, CEkAppFxInstance** instance,
                                    CEkString* name) const
{
    const SEkThemeEntry* winner = nullptr;
    // The strict comparison keeps the earlier entry among equals: of two periodic entries the
    // first wins, and a listed one (300) after them still replaces it (200).
    for (const SEkThemeEntry& entry : m_description.transitions)
        if (EkThemeEntryApplies(entry, cut, cuts) &&
            (!winner || priorityOf(entry) > priorityOf(*winner)))
            winner = &entry;
    // Both outputs are left untouched here, so callers may read them just after a true result.
    if (!winner)
        return false;
    *name = winner->fx.name;
    *instance = winner->fx.name.compare(CEkLatin1String("None"), CaseInsensitive) == 0
                    ? nullptr
                    : createFx(winner->fx);
    return true;
}
