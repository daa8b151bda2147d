// Loading bundles and registering, describing and unloading their plug-ins.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"

#include <algorithm>

namespace {

// Major first, compared unsigned.
bool isNewer(const XfxpPlugin* candidate, const XfxpPlugin* registered)
{
    // The minor number counts only when the majors are equal: 3.0 is newer than 2.9, and 2.10 is
    // newer than 2.9. Equal versions are not newer, so the one registered first stays.
    if (candidate->versionMajor != registered->versionMajor)
        return candidate->versionMajor > registered->versionMajor;
    return candidate->versionMinor > registered->versionMinor;
}

bool hasPin(const CXfxpVideoEffectDescriptor* descriptor, const char* name, bool input)
{
    const CXfxpVideoEffectPinDescriptor* pin = descriptor->findPin(name);
    // A pin with the right name but the wrong direction counts as absent.
    return pin && pin->isInput() == input;
}

} // namespace

void CXfxpHost::loadPluginBundles(const QStringList& paths)
{
    for (const QString& path : paths)
        loadPluginBundle(path);
    // This goes over all bundles, also those of earlier calls. Plug-ins registered before are met
    // again with an equal version and skipped before any call into them.
    for (auto& bundle : m_bundles)
        registerBundlePlugins(bundle.get());
    // Idle bundles go only after the loop, since a later bundle can replace the last plug-in of an
    // earlier one, and erasing inside the loop would break the iteration.
    unloadIdleBundles();
}

void CXfxpHost::loadPluginBundle(const QString& path)
{
    // Paths are compared as text, so a repeated path is loaded once.
    const auto known = std::find_if(m_bundles.begin(), m_bundles.end(),
                                    [&](const auto& bundle) { return bundle->path == path; });
    if (known != m_bundles.end())
        return;
    // Kept in a variable because the log calls below use a pointer into its bytes.
    const QByteArray printable = path.toUtf8();
    auto bundle = std::make_unique<XfxpPluginBundle>();
    bundle->path = path;
    bundle->library.setFileName(path);
    // Every symbol resolved now: a bundle with a missing dependency is
    // refused here instead of failing inside a call later.
    bundle->library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!bundle->library.load()) {
        ekCritical("Failed to load Corvid FX plugin library: %s", printable.constData());
        return;
    }
    bundle->getNumberOfPlugins = reinterpret_cast<XfxpGetNumberOfPluginsFunc>(
        bundle->library.resolve("xfxpGetNumberOfPlugins"));
    bundle->getPlugin =
        reinterpret_cast<XfxpGetPluginFunc>(bundle->library.resolve("xfxpGetPlugin"));
    // Names the first entry point that was not found, or is null when both are there.
    const char* missing = !bundle->getNumberOfPlugins ? "xfxpGetNumberOfPlugins"
                          : !bundle->getPlugin        ? "xfxpGetPlugin"
                                                      : nullptr;
    if (missing) {
        ekWarning("Failed to resolve '%s' symbol from Corvid FX plugin library: %s", missing,
                  printable.constData());
        // Destroying a QLibrary does not unload the library, so this has to be done by hand before
        // the bundle is dropped.
        bundle->library.unload();
        return;
    }
    ekDebug("FX plugin bundle %s has been loaded.", printable.constData());
    m_bundles.push_back(std::move(bundle));
}

void CXfxpHost::registerBundlePlugins(XfxpPluginBundle* bundle)
{
    const int count = bundle->getNumberOfPlugins();
    // A bad record is skipped without giving up the rest of the bundle, and a count of zero or
    // less registers nothing.
    for (int i = 0; i < count; ++i) {
        const XfxpPlugin* record = bundle->getPlugin(i);
        if (!record || !record->identifier || !record->mainEntry || !record->setHost) {
            ekWarning("Invalid XfxpPlugin structure!");
            continue;
        }
        // Records of other kinds are passed over silently.
        if (record->kind == XfxpPluginKindVideoEffect)
            registerPlugin(bundle, record);
    }
}

void CXfxpHost::registerPlugin(XfxpPluginBundle* bundle, const XfxpPlugin* record)
{
    XfxpPluginEntry* older = findPlugin(record->identifier);
    // Checked before the plug-in is called, so an older or equal version is never started.
    if (older && !isNewer(record, older->record))
        return;
    auto entry = std::make_unique<XfxpPluginEntry>();
    entry->bundle = bundle;
    entry->record = record;
    // The host record is set before the load action, so that the plug-in can already fetch suites
    // while it loads.
    record->setHost(&m_hostRecord);
    // A plug-in that fails to load gets no unload action. No descriptor exists yet, so the entry
    // simply goes.
    if (record->mainEntry(XfxpActionLoad, nullptr, nullptr, nullptr) != 0)
        return;
    if (!describePlugin(entry.get())) {
        // The load succeeded, so it is paired with an unload here. The descriptor can exist even
        // though the description was refused, and the entry does not release it by itself.
        record->mainEntry(XfxpActionUnload, nullptr, nullptr, nullptr);
        if (entry->descriptor)
            entry->descriptor->release();
        return;
    }
    // The older version goes only once the newer one works.
    if (older)
        unloadPlugin(older);
    ekDebug("FX plugin: %s has been loaded.", record->identifier);
    // The count keeps the library loaded, because unloadIdleBundles() drops bundles that stand at
    // zero.
    ++bundle->registeredCount;
    m_pluginsById[record->identifier] = entry.get();
    m_plugins.push_back(entry.release());
}

// Lets the plug-in fill a new descriptor, then checks what it defined. On false the descriptor
// stays in the entry, and registerPlugin() releases it.
bool CXfxpHost::describePlugin(XfxpPluginEntry* entry)
{
    const char* identifier = entry->record->identifier;
    if (entry->descriptor)
        entry->descriptor->release();
    entry->descriptor = new CXfxpVideoEffectDescriptor(entry->record);
    CXfxpVideoEffectDescriptor* descriptor = entry->descriptor;
    const int result = entry->record->mainEntry(XfxpActionDescribe, descriptor, nullptr, nullptr);
    if (result != 0) {
        ekCritical("Failed to describe video effect plugin '%s'! errno=%d.", identifier, result);
        return false;
    }
    CXfxpPropertySet* properties = descriptor->propertySet();
    // Starts at zero so that a property that was never defined fails the test below.
    int contexts = 0;
    properties->getDimension(XfxpPropRenderContexts, &contexts);
    std::vector<CEkVariant> values;
    if (contexts <= 0 ||
        properties->getValues(XfxpPropRenderContexts, contexts, XfxpTypeInt, &values) != 0) {
        ekCritical("A Corvid FX video effect plugin should support at least one render context!");
        return false;
    }
    // The accepted values are combined into one mask: 1 and 2 give 3. A value such as 4 is ignored
    // instead of failing the plug-in.
    for (const CEkVariant& value : values)
        if (value.toInt() >= 0 && value.toInt() <= 3)
            entry->renderContextMask |= value.toInt();
    // Other contexts may be offered as well, but without OpenGL the plug-in is refused.
    if (!(entry->renderContextMask & XfxpRenderContextOpenGL)) {
        ekWarning("We don't support render context implmented by video effect plugin '%s'!",
                  identifier);
        return false;
    }
    CEkVariant kind;
    if (properties->getValue(XfxpPropEffectKind, 0, XfxpTypeInt, &kind) != 0)
        return false;
    if (kind.toInt() == XfxpKindFilter) {
        if (!hasPin(descriptor, kXfxpSourcePin, true)) {
            ekCritical("Filter video effect plugin must contain an input pin named '%s'!",
                       kXfxpSourcePin);
            return false;
        }
    }
    else if (kind.toInt() == XfxpKindTransition) {
        // Both inputs are required, and the first one missing ends the check.
        for (const char* pin : {kXfxpSourceFromPin, kXfxpSourceToPin})
            if (!hasPin(descriptor, pin, true)) {
                ekCritical("Transition video effect plugin must contain an input pin named '%s'!",
                           pin);
                return false;
            }
        const CXfxpParameterDescriptor* progress =
            descriptor->parameterSet()->findParameter(kXfxpProgressParameter);
        // A progress parameter of another type is refused just like a missing one.
        if (!progress || progress->parameterType() != XfxpParamDouble) {
            ekCritical("Transition video effect plugin must contain a double parameter named "
                       "'%s'!",
                       kXfxpProgressParameter);
            return false;
        }
    }
    else {
        // Any other effect kind is refused without a message.
        return false;
    }
    if (!hasPin(descriptor, kXfxpOutputPin, false)) {
        ekCritical("Video effect plugin must contain an output pin named '%s'!", kXfxpOutputPin);
        return false;
    }
    // The kind is stored only when every check has passed.
    descriptor->setKind(kind.toInt());
    return true;
}

void CXfxpHost::unloadPlugin(XfxpPluginEntry* entry)
{
    // The unload action comes before the descriptor is released, and the entry is deleted last
    // because its record supplies the identifier for the map.
    entry->record->mainEntry(XfxpActionUnload, nullptr, nullptr, nullptr);
    --entry->bundle->registeredCount;
    m_plugins.erase(std::find(m_plugins.begin(), m_plugins.end(), entry));
    m_pluginsById.erase(entry->record->identifier);
    if (entry->descriptor)
        entry->descriptor->release();
    delete entry;
}

void CXfxpHost::unloadIdleBundles()
{
    for (auto it = m_bundles.begin(); it != m_bundles.end();) {
        if ((*it)->registeredCount == 0) {
            (*it)->library.unload();
            // erase() returns the next position, so the iterator advances only in the other
            // branch.
            it = m_bundles.erase(it);
        }
        else {
            ++it;
        }
    }
}
