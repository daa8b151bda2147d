/*
 * Builds the table of effect types an owner can look up by name, and serves the easing curves and
 * easing names used with them. The constructor adds built-in types first and then one type per
 * filter plug-in found in the installed catalog; insertType keeps the first record of a name, so
 * that order decides who wins. The easing tables start empty and are filled by the calls that need
 * them.
 */
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"

#include "engine/core/geometry/EkEasingCurve.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkStoryboardPluginCatalog.h"

#include <atomic>

namespace {

constexpr int kFirst3DType = 2;
constexpr int kLast3DType = 12;
constexpr int kFirstFilterType = 13;
constexpr int kLastBuiltinType = 66;

std::atomic<const IEkStoryboardPluginCatalog*> g_pluginCatalog{nullptr};

} // namespace

// Stores only the pointer, so the catalog must outlive its use here. A registry reads it once,
// while being constructed; installing another catalog later does not change registries that
// already exist.
void EkInstallStoryboardPluginCatalog(const IEkStoryboardPluginCatalog* catalog)
{
    g_pluginCatalog.store(catalog);
}

const IEkStoryboardPluginCatalog* EkStoryboardPluginCatalog()
{
    return g_pluginCatalog.load();
}

SEkStoryboardEffectDescRegistry::SEkStoryboardEffectDescRegistry(bool is3D)
{
    types.reserve(128);
    if (is3D) {
        for (int kind = kFirst3DType; kind <= kLast3DType; ++kind)
            addBuiltinType(kind);
    }
    else {
        addBuiltinType(0);
        addBuiltinType(1);
    }
    // Type numbers without a record (52 to 54) add nothing.
    for (int kind = kFirstFilterType; kind <= kLastBuiltinType; ++kind)
        addBuiltinType(kind);
    addPluginTypes();
}

// Defaulted here and not in the header, because destroying the easing slots needs the complete
// CEkEasingCurve type, which the header only declares.
SEkStoryboardEffectDescRegistry::~SEkStoryboardEffectDescRegistry() = default;

SEkStoryboardEffectDesc* SEkStoryboardEffectDescRegistry::find(const CEkString& name) const
{
    const auto found = types.find(name);
    return found == types.end() ? nullptr : found->second.get();
}

void SEkStoryboardEffectDescRegistry::addBuiltinType(int kind)
{
    if (SEkStoryboardEffectDesc* type = EkDefineBuiltinStoryboardEffects(kind))
        insertType(type);
}

// On a duplicate name the record is destroyed before this returns, so the caller must not touch
// its pointer after a false result.
bool SEkStoryboardEffectDescRegistry::insertType(SEkStoryboardEffectDesc* type)
{
    std::unique_ptr<SEkStoryboardEffectDesc> owned(type);
    const CEkString name = owned->name;
    return types.emplace(name, std::move(owned)).second;
}

void SEkStoryboardEffectDescRegistry::addPluginTypes()
{
    const IEkStoryboardPluginCatalog* catalog = EkStoryboardPluginCatalog();
    if (!catalog)
        return;
    const unsigned count = catalog->pluginCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!catalog->isFilterPlugin(i))
            continue;
        CEkString name = CEkString::fromLatin1("plugin:");
        name += CEkString::fromLatin1(catalog->pluginIdentifier(i));
        auto* type = new SEkStoryboardEffectDesc(SEkStoryboardEffectDesc::PluginKind,
                                                 SEkStoryboardEffectDesc::Filter, name);
        // Parameters are defined before insertType, which may delete the record.
        catalog->definePluginParams(i, type);
        insertType(type);
    }
}

// Reached from easingCurve when the slot is empty or a parameter differs. The type indexes the
// array directly and must be 0 to 40; BezierCurveMode, 41, is already past its end. The same curve
// object is adjusted in place, so a pointer handed out earlier sees the new parameters too.
CEkEasingCurve* SEkStoryboardEffectDescRegistry::prepareEasingCurve(int32_t type, float period,
                                                                    float amplitude,
                                                                    float overshoot)
{
    SEasingSlot& slot = easingCurves[size_t(type)];
    if (!slot.curve)
        slot.curve = std::make_unique<CEkEasingCurve>(type);
    // Linear has no parameters to set.
    if (type != 0) {
        slot.curve->setPeriod(period);
        slot.curve->setAmplitude(amplitude);
        slot.curve->setOvershoot(overshoot);
    }
    // Recorded for linear as well, so that the next call with equal values takes the short path in
    // easingCurve.
    slot.period = period;
    slot.amplitude = amplitude;
    slot.overshoot = overshoot;
    return slot.curve.get();
}

int32_t SEkStoryboardEffectDescRegistry::easingModeOfName(const CEkString& name)
{
    if (easingNames.empty()) {
        static const char* const kFamilies[] = {"Quad", "Cubic", "Quart",   "Quint", "Sine",
                                                "Expo", "Circ",  "Elastic", "Back",  "Bounce"};
        static const char* const kPrefixes[] = {"in", "out", "inOut", "outIn"};
        easingNames.emplace(CEkString::fromLatin1("linear"), 0);
        // The number is family index * 4 + prefix index + 1, so the order of both tables fixes the
        // values: "inQuad" is 1, "outCubic" is 1 * 4 + 1 + 1 = 6 and "outInBounce" is 40, just
        // below Bezier.
        int32_t mode = 1;
        for (const char* family : kFamilies)
            for (const char* prefix : kPrefixes)
                easingNames.emplace(CEkString::fromLatin1(prefix) + CEkString::fromLatin1(family),
                                    mode++);
        easingNames.emplace(CEkString::fromLatin1("Bezier"), BezierCurveMode);
    }
    const auto found = easingNames.find(name);
    return found == easingNames.end() ? -1 : found->second;
}

int32_t EkParseEasingCurveMode(SEkStoryboardEffectDescRegistry* registry, const CEkString& name)
{
    const int32_t mode = registry->easingModeOfName(name);
    if (mode >= 0)
        return mode;
    ekCritical() << "Invalid curve mode " << name;
    return 0;
}
